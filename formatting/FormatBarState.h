#pragma once

#include "platform/RichEdit.h"

#include <QString>

#include <optional>

// What the formatting toolbar shows for the editor's selection.
struct FormatBarState
{
    QString fontName;
    int size = 0;
    plat::TFontStyles style;
    bool bullets = false;
    // The alignment whose button is down; none for a justified paragraph, for which no
    // button stands, so the buttons stay as they were.
    std::optional<plat::TAlignment> alignment;

    bool operator==(const FormatBarState &) const = default;
};

FormatBarState formatBarStateOf(plat::TRichEdit &editor);
