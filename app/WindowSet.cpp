#include "app/WindowSet.h"

void CreateWindowSet(const QStringList &)
{
}

void DestroyWindowSet()
{
}
