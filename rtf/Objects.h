#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextImageFormat>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

class QTextBlockFormat;
class QTextDocument;

// What a document holds besides its characters' looks, as the reader, the writer and the
// editor control keep it in a QTextDocument (the rest of the model is in rtf/Rtf.h):
// - a picture is one object character (U+FFFC) whose format is a QTextImageFormat holding
//   the picture's own bytes and words (Picture);
// - a field's result is its characters, which carry the field's instruction (Field); a link's
//   characters are anchors to its target as well;
// - a footnote or an endnote hangs on the character of its mark (Note), a comment is an object
//   character of its own (Comment) whose range the commented characters name;
// - what the editor does not show is kept as it came (KeptGroup): before a character, at a
//   paragraph's end, or for the whole document, with the headers, footers and information
//   (DocumentParts).
// Notes, comments and headers are rich text of their own, held as RTF documents that the
// writer reads again and writes with the document's tables.
namespace rtf {

// The properties of these, past rtf/Rtf.h's.
inline constexpr int FirstObjectProperty = QTextFormat::UserProperty + 100;
inline constexpr int PictureDataProperty = FirstObjectProperty;       // QByteArray
inline constexpr int PictureKindProperty = FirstObjectProperty + 1;   // QByteArray
inline constexpr int PictureSizeProperty = FirstObjectProperty + 2;   // QSize
inline constexpr int PictureGoalProperty = FirstObjectProperty + 3;   // QSize
inline constexpr int PictureScaleProperty = FirstObjectProperty + 4;  // QSize
inline constexpr int PictureCropProperty = FirstObjectProperty + 5;   // QRect(left, top, right, bottom)
inline constexpr int PictureWordsProperty = FirstObjectProperty + 6;  // QByteArray
inline constexpr int FieldsProperty = FirstObjectProperty + 10;       // QVariantList
inline constexpr int NoteProperty = FirstObjectProperty + 11;         // QVariantList
inline constexpr int AutoNumberProperty = FirstObjectProperty + 12;   // int: the mark's serial, > 0
inline constexpr int CommentProperty = FirstObjectProperty + 13;      // QVariantList
inline constexpr int CommentRangesProperty = FirstObjectProperty + 14; // QVariantList of QByteArray
inline constexpr int KeptBeforeProperty = FirstObjectProperty + 15;   // QVariantList
inline constexpr int KeptAtEndProperty = FirstObjectProperty + 16;    // QVariantList (block)
inline constexpr int ObjectProperty = FirstObjectProperty + 17;       // QVariant of a KeptGroup
inline constexpr int DocumentPartsProperty = FirstObjectProperty + 18; // QVariantList (root frame)
// The object types of a comment's character, and of the mark a note without one is given.
inline constexpr int CommentObject = QTextFormat::UserObject + 1;
inline constexpr int NoteMarkObject = QTextFormat::UserObject + 2;

// A picture, as RTF describes it (\pict).
struct Picture
{
    QByteArray data; // the picture's bytes, from hex or \bin
    QByteArray kind; // its type word with its parameter: "pngblip", "wmetafile8", "dibitmap0"
    QSize size;      // \picw, \pich: pixels of bitmaps, 0.01 mm of metafiles; empty: not given
    QSize goal;      // \picwgoal, \pichgoal in twips; empty: not given
    int scaleX = 100; // \picscalex, \picscaley in percent
    int scaleY = 100;
    int cropLeft = 0; // \piccropl, r, t, b in twips
    int cropRight = 0;
    int cropTop = 0;
    int cropBottom = 0;
    QByteArray words; // its other words and groups, written back as they came

    static std::optional<Picture> of(const QTextFormat &format);
    // Makes format (a run's) an inline image of this picture, with a name of its own.
    void applyTo(QTextImageFormat &format) const;

    // The size it shows at in document units (96-dpi pixels), never empty and at most
    // MaxShownSide on a side.
    QSizeF shownSize() const;
    // The part of the image that shows, in fractions of its width and height.
    QRectF shownPart() const;
    // The image's own size in pixels, from its data's header; empty when Qt cannot read it.
    QSize pixelSize() const;
    // The image, scaled to size (device pixels) when one is given; null when Qt cannot
    // decode it (metafiles, broken data).
    QImage decode(QSize size = QSize()) const;
    // A short name of its kind for people: "PNG", "Windows metafile".
    QString kindName() const;

    // Twenty-two inches, as word processors bound a picture.
    static constexpr qreal MaxShownSide = 22 * 96;
};

// A picture of image bytes as another program gives them (PNG or JPEG), at its own size;
// empty when the bytes are not one.
std::optional<Picture> pictureOfImageData(const QByteArray &bytes);
// A picture of an image (stored as PNG), at its own size.
Picture pictureOfImage(const QImage &image);
bool isPicture(const QTextFormat &format);

// A field: its instruction and flags. Its result is the characters that carry it.
struct Field
{
    int id = 0;             // which field of the document: two fields side by side stay two
    QByteArray instruction; // the instruction as RTF: its text escaped, its groups as they came
    QByteArray flags;       // \flddirty, \fldedit, \fldlock, \fldpriv as they came

    // The instruction's text, its groups and words left out.
    QString instructionText() const;
    friend bool operator==(const Field &, const Field &) = default;
};

// The fields a character is the result of, outermost first.
QList<Field> fieldsOf(const QTextFormat &format);
// Sets them; the outermost HYPERLINK makes the characters a link to its target.
void setFields(QTextCharFormat &format, const QList<Field> &fields);
// The target a HYPERLINK instruction names ("#name" for a place in the document); empty when
// the instruction is no HYPERLINK or names none.
QString linkTarget(QStringView instructionText);
// An instruction's text as RTF for Field::instruction.
QByteArray instructionRtf(QStringView text);
// Whether the editor may open a link's target: web and mail addresses only, never a file or
// a program.
bool isOpenableLink(const QString &target);

// A footnote or an endnote, on its mark's character.
struct Note
{
    bool endnote = false;
    QByteArray rtf; // its text as an RTF document of its own
    static std::optional<Note> of(const QTextFormat &format);
    void applyTo(QTextCharFormat &format) const;
};

// A comment (an annotation): an object character of its own.
struct Comment
{
    QString initials; // \atnid
    QString author;   // \atnauthor
    QByteArray ref;   // \atnref: what the commented range's ends (\atrfstart, \atrfend) name
    QByteArray date;  // \atndate, as written
    QByteArray rtf;   // its text as an RTF document of its own
    static std::optional<Comment> of(const QTextFormat &format);
    // Makes format (a run's) this comment's object.
    void applyTo(QTextCharFormat &format) const;
};

// The refs of the comments whose ranges hold a character.
QList<QByteArray> commentRangesOf(const QTextFormat &format);
void setCommentRanges(QTextCharFormat &format, const QList<QByteArray> &refs);

// A group kept as it came, from its opening brace to its closing one: written back where it
// stood, its font and colour numbers turned into the new tables' numbers.
struct KeptGroup
{
    struct Font
    {
        QString name;
        int charset = -1;
        friend bool operator==(const Font &, const Font &) = default;
    };
    QByteArray rtf;
    std::map<int, Font> fonts;   // the fonts its words name, by their numbers in rtf
    std::map<int, QRgb> colors;  // the colours, likewise; a number absent here is automatic

    QVariant toVariant() const;
    static KeptGroup fromVariant(const QVariant &value);
    friend bool operator==(const KeptGroup &, const KeptGroup &) = default;
};

// The groups written just before a character.
std::vector<KeptGroup> keptBefore(const QTextFormat &format);
void setKeptBefore(QTextFormat &format, const std::vector<KeptGroup> &groups);
// The groups written at the end of a paragraph, after its last character.
std::vector<KeptGroup> keptAtEnd(const QTextFormat &blockFormat);
void setKeptAtEnd(QTextFormat &blockFormat, const std::vector<KeptGroup> &groups);
// An object (\object) its characters are the shown result of: written in their place.
std::optional<KeptGroup> objectOf(const QTextFormat &format);
void setObject(QTextFormat &format, const KeptGroup &object);

// A character that stands for its note's number (\chftn): written as that word.
bool isAutoNumber(const QTextFormat &format);
// Each mark its own serial: two marks side by side stay two runs, so two words are written.
void setAutoNumber(QTextFormat &format, int serial);

// What belongs to the whole document: headers and footers, the information group, and the
// groups of the document kept as they came. Kept on the document's root frame.
struct DocumentParts
{
    struct Part
    {
        QByteArray word; // "header", "footerr", ...
        QByteArray rtf;  // its text as an RTF document of its own
    };
    struct InfoEntry
    {
        QByteArray word;  // "title", "creatim", "nofpages", ...
        QString text;     // of the entries that hold text
        QByteArray words; // of the others, as written: "\yr2011\mo8\dy29", "\nofpages3"
    };
    std::vector<Part> parts;
    std::vector<InfoEntry> info;
    std::vector<KeptGroup> kept;

    bool isEmpty() const { return parts.empty() && info.empty() && kept.empty(); }
    static DocumentParts of(const QTextDocument *document);
    void applyTo(QTextDocument *document) const;
};

// Whether a format holds anything that belongs to one character only (a picture, a note, a
// kept group, a field): text typed next to it does not take that with it.
bool hasAttachments(const QTextCharFormat &format);
// The format without those, as text typed next to it gets it.
QTextCharFormat withoutAttachments(const QTextCharFormat &format);

// The plain text of an RTF document held by a note, a comment or a header.
QString plainTextOfRtf(const QByteArray &rtf);

} // namespace rtf
