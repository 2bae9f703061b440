#pragma once

#include <QString>
#include <QStringView>

namespace doc {

// What the text device draws on: a page of device pixels in one font. The printer is one;
// tests use a recorder with fixed metrics.
class PageTarget
{
public:
    virtual ~PageTarget() = default;
    virtual int textWidth(const QString &text) const = 0;
    virtual int textHeight() const = 0;       // height of a printed run of text
    virtual int charHeight() const = 0;       // what an empty line moves down
    virtual int averageCharWidth() const = 0;
    // Text with its top-left corner at (x, y) of the printable area.
    virtual void drawText(int x, int y, const QString &text) = 0;
    virtual void newPage() = 0;
};

// Places written text on pages the way a line printer would: text runs at the current
// point, wrapped between characters at the printable width, a new page when the next line
// would not leave room for two more. Coordinates are the target's device pixels from the
// top-left corner of the printable area.
class TextDevice
{
public:
    TextDevice(PageTarget &target, int pageWidth, int pageHeight);

    // Tab, form feed, carriage return and line feed act as on a printer; the rest is text.
    void write(QStringView text);
    // The text, then a line break.
    void writeLine(QStringView text);

    int pages() const { return m_pages; } // begun so far, the first included
    int x() const { return m_x; }
    int y() const { return m_y; }

    static constexpr int TabChars = 8;   // a tab stop every eight average characters
    static constexpr int LineGap = 2;    // pixels between printed lines

private:
    void printRun(QStringView run);
    qsizetype fittingLength(QStringView run, int &width) const;
    void newLine();
    void newPage();

    PageTarget &m_target;
    const int m_width;
    const int m_height;
    int m_x = 0;
    int m_y = 0;
    int m_lineHeight = 0; // 0 while nothing is printed on the current line
    int m_pages = 1;
    bool m_pagePending = false; // a page ended; the next one starts with its first text
};

} // namespace doc
