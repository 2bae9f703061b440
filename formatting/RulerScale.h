#pragma once

#include <QString>

// The ruler's scale text: for n = 1..100 a separator and n.
QString RulerScaleText();
