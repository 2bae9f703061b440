#include "platform/RichEdit.h"

#include "platform/Errors.h"
#include "platform/RichEditText.h"
#include "rtf/Indents.h"
#include "rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <cmath>
#include <exception>

namespace plat {

namespace {

const QString RtfMime = QStringLiteral("text/rtf");
// What other programs name RTF on the clipboard besides text/rtf.
const QString RtfMimeAliases[] = {QStringLiteral("application/rtf"), QStringLiteral("text/richtext")};

QByteArray rtfOf(const QMimeData *source)
{
    if (source->hasFormat(RtfMime))
        return source->data(RtfMime);
    for (const QString &alias : RtfMimeAliases)
        if (source->hasFormat(alias))
            return source->data(alias);
    return QByteArray();
}
constexpr int CyrillicCharset = 204;
constexpr int MaxNameLength = 31;
// Indents and sizes stay within what 16-bit RTF readers accept in twips.
constexpr int MaxPoints = 1638;

int clampPoints(int points, int low)
{
    return std::clamp(points, low, MaxPoints);
}

// Whole points from a value in points, through twentieths, dropping the remainder.
int truncatedPoints(qreal points)
{
    return int(std::lround(points * 20)) / 20;
}

QColor windowTextColor()
{
    return QApplication::palette().color(QPalette::WindowText);
}

TAlignment alignmentOf(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignJustify)
        return taJustify;
    if (h & Qt::AlignHCenter)
        return taCenter;
    if (h & Qt::AlignRight)
        return taRightJustify;
    return taLeftJustify;
}

bool isBullet(const QTextBlock &block)
{
    return block.textList() != nullptr;
}

} // namespace

// Keeps the display-line count of every block in the block's own line-count field, so that
// the document's tree answers "how many lines before this block" and "which block holds line
// n" in O(log n). Qt clears a block's layout whenever its content or format changes, and
// lays blocks out front to back; the range of blocks whose field may be stale is kept and
// brought up to date at each query, as far as the layout has got.
class LineTracker
{
public:
    void attach(QTextDocument *doc)
    {
        m_doc = doc;
        m_blockCount = doc->blockCount();
        markAllDirty();
    }

    void contentsChanged(int from, int /*removed*/, int added)
    {
        const int count = m_doc->blockCount();
        const int delta = count - m_blockCount;
        m_blockCount = count;
        QTextBlock firstBlock = m_doc->findBlock(from);
        QTextBlock lastBlock = m_doc->findBlock(from + added);
        const int first = firstBlock.isValid() ? firstBlock.blockNumber() : count - 1;
        const int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
        if (m_dirtyFrom < m_dirtyTo) {
            // Blocks after the change moved by delta.
            if (m_dirtyFrom > first)
                m_dirtyFrom = std::max(first, m_dirtyFrom + delta);
            if (m_dirtyTo > first)
                m_dirtyTo = std::max(first, m_dirtyTo + delta);
            m_dirtyFrom = std::min(m_dirtyFrom, first);
            m_dirtyTo = std::max(m_dirtyTo, last + 1);
        } else {
            m_dirtyFrom = first;
            m_dirtyTo = last + 1;
        }
        m_dirtyFrom = std::clamp(m_dirtyFrom, 0, count);
        m_dirtyTo = std::clamp(m_dirtyTo, 0, count);
    }

    void markAllDirty()
    {
        m_dirtyFrom = 0;
        m_dirtyTo = m_doc->blockCount();
        m_pageSize = m_doc->pageSize();
        m_margin = m_doc->documentMargin();
        m_font = m_doc->defaultFont();
        m_wrap = m_doc->defaultTextOption().wrapMode();
    }

    void sync()
    {
        // A new width, font or wrap mode makes Qt lay every block out again.
        if (m_doc->pageSize() != m_pageSize || m_doc->documentMargin() != m_margin
            || m_doc->defaultTextOption().wrapMode() != m_wrap || !(m_doc->defaultFont() == m_font))
            markAllDirty();
        if (m_dirtyFrom >= m_dirtyTo)
            return;
        QTextBlock block = m_doc->findBlockByNumber(m_dirtyFrom);
        while (m_dirtyFrom < m_dirtyTo && block.isValid()) {
            const int lines = block.layout()->lineCount();
            if (lines == 0)
                break; // not laid out yet; neither are the blocks after it
            if (block.lineCount() != lines)
                block.setLineCount(lines);
            block = block.next();
            ++m_dirtyFrom;
        }
    }

    bool pending() const { return m_dirtyFrom < m_dirtyTo; }
    int firstPending() const { return m_dirtyFrom; }

private:
    QTextDocument *m_doc = nullptr;
    int m_blockCount = 0;
    int m_dirtyFrom = 0;
    int m_dirtyTo = 0;
    QSizeF m_pageSize;
    qreal m_margin = 0;
    QFont m_font;
    QTextOption::WrapMode m_wrap = QTextOption::WordWrap;
};

// Sees the steps of Qt's background layout (timer events of the document's layout).
class LayoutWatcher : public QObject
{
public:
    explicit LayoutWatcher(std::function<void()> onStep) : m_onStep(std::move(onStep)) { }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            m_onStep();
        return false;
    }

private:
    std::function<void()> m_onStep;
};

class TRichEdit::Private
{
public:
    explicit Private(TRichEdit *q) : q(q), watcher([this] { layoutStepped(); })
    {
        repairTimer.setSingleShot(true);
        QObject::connect(&repairTimer, &QTimer::timeout, q, [this] { repairWhenIdle(); });
    }

    TRichEdit *q;
    LineTracker lines;
    LayoutWatcher watcher;
    QTimer repairTimer;
    QElapsedTimer lastLayoutStep;
    bool quietOnce = false;
    bool continuing = false; // a repair goes on in the next turn
    QMetaObject::Connection contentsConnection;
    int lastAnchor = -1;
    int lastPosition = -1;
    int quiet = 0; // while > 0, selection changes are not reported

    QTextDocument *doc() const { return q->document(); }

    // The paragraph of the last editor position mapped to Qt's, until the text changes: the
    // caret mostly moves within one paragraph, and a fresh look-up walks the block tree
    // several times.
    struct MappedBlock
    {
        int number = -1;
        int editorStart = 0;
        int editorEnd = 0; // its line break's second character, or its last character
        int qtEnd = 0;     // its last position in Qt's terms
    } mapped;

    int toQt(int position)
    {
        QTextDocument *document = doc();
        if (mapped.number >= 0 && position >= mapped.editorStart && position <= mapped.editorEnd
            && position <= text::editorLength(document))
            return std::min(position - mapped.number, mapped.qtEnd);
        const int q = text::toQt(document, position);
        const QTextBlock block = document->findBlock(q);
        mapped.number = block.blockNumber();
        mapped.editorStart = block.position() + mapped.number;
        mapped.editorEnd = mapped.editorStart + block.length();
        mapped.qtEnd = block.position() + block.length() - 1;
        return q;
    }

    void attachDocument()
    {
        mapped.number = -1;
        QObject::disconnect(contentsConnection);
        QTextDocument *document = doc();
        lines.attach(document);
        contentsConnection = QObject::connect(document, &QTextDocument::contentsChange, q,
                                              [this](int from, int removed, int added) {
                                                  mapped.number = -1;
                                                  lines.contentsChanged(from, removed, added);
                                                  repairTimer.start(RepairDelay);
                                              });
        document->documentLayout()->installEventFilter(&watcher);
    }

    // Qt 6.4's background layout can finish with paragraphs never laid out when the text
    // changes while it relays the document after a change of width: they would show as
    // nothing and the document as cut short. Once the layout has been quiet for a while,
    // paragraphs still without lines are laid out again.
    static constexpr int RepairDelay = 40;

    void layoutStepped()
    {
        lastLayoutStep.start();
        quietOnce = false;
        repairTimer.start(RepairDelay);
    }

    // Paragraphs laid out again per turn of the event loop, in characters.
    static constexpr int RepairSlice = 1 << 16;

    void repairWhenIdle()
    {
        const bool stepped = lastLayoutStep.isValid() && lastLayoutStep.elapsed() < RepairDelay;
        if (continuing && !stepped) {
            continuing = false;
            repairLayout(RepairSlice);
            return;
        }
        continuing = false;
        // Quiet twice in a row: after a long handler, the layout's own timer may not
        // have had its turn yet.
        if (stepped || !quietOnce) {
            quietOnce = !stepped;
            repairTimer.start(RepairDelay);
            return;
        }
        quietOnce = false;
        repairLayout(RepairSlice);
    }

    // Lays out again the paragraphs left without lines, at most limit characters of them
    // now (0: all) and the rest in later turns.
    void repairLayout(int limit = 0)
    {
        QTextDocument *document = doc();
        if (document->pageSize().isNull())
            return; // no layout at all yet
        for (int attempt = 0; attempt < 8; ++attempt) {
            lines.sync();
            if (!lines.pending())
                return;
            const QTextBlock first = document->findBlockByNumber(lines.firstPending());
            if (!first.isValid() || first.layout()->lineCount() > 0)
                return;
            // Lays out up to this paragraph if Qt still means to; else it stays empty.
            if (document->documentLayout()->blockBoundingRect(first).height() > 0
                || first.layout()->lineCount() > 0)
                continue;
            QTextBlock end = first;
            while (end.isValid() && end.layout()->lineCount() == 0)
                end = end.next();
            int to = end.isValid() ? end.position() : document->characterCount();
            bool more = false;
            if (limit > 0 && to - first.position() > limit) {
                const QTextBlock cut = document->findBlock(first.position() + limit);
                to = std::max(cut.position(), first.position() + first.length());
                more = true;
            }
            document->markContentsDirty(first.position(), to - first.position());
            if (more) {
                continuing = true;
                repairTimer.start(1);
                return;
            }
        }
    }

    void prepareDocument(QTextDocument *document) const
    {
        document->setDefaultFont(q->font());
        document->setUndoRedoEnabled(true);
    }

    // Gives an empty document the base format for the text typed first.
    void applyBaseFormat()
    {
        QTextCursor cursor(doc());
        const QTextCharFormat base = baseCharFormat();
        cursor.setBlockCharFormat(base);
        q->setCurrentCharFormat(base);
    }

    // One report per change: QTextEdit signals a change of the caret and one of the
    // selection separately, often both for one step.
    void selectionMaybeChanged()
    {
        if (quiet)
            return;
        const QTextCursor cursor = q->textCursor();
        if (cursor.anchor() == lastAnchor && cursor.position() == lastPosition)
            return;
        lastAnchor = cursor.anchor();
        lastPosition = cursor.position();
        emit q->OnSelectionChange();
    }

    void reportSelection()
    {
        const QTextCursor cursor = q->textCursor();
        lastAnchor = cursor.anchor();
        lastPosition = cursor.position();
        emit q->OnSelectionChange();
    }

    int editorLength() const { return text::editorLength(doc()); }

    // The characters the user may still add in place of the selection.
    int room() const
    {
        const QTextCursor cursor = q->textCursor();
        const int selected = text::toEditor(doc(), cursor.selectionEnd())
                             - text::toEditor(doc(), cursor.selectionStart());
        return std::max(0, q->m_textLimit - (editorLength() - selected));
    }

    // The character format at the start of the selection; with nothing selected, the
    // format that typed text would get.
    QTextCharFormat selectionFormat() const
    {
        const QTextCursor cursor = q->textCursor();
        QTextCharFormat format = baseCharFormat();
        if (!cursor.hasSelection()) {
            format.merge(cursor.charFormat());
            return format;
        }
        QTextCursor at(doc());
        const int start = cursor.selectionStart();
        at.setPosition(start);
        // charFormat() is the format of the character before the cursor, except at the
        // start of a block; step over the first selected character.
        if (!at.atBlockStart() || at.atBlockEnd())
            at.setPosition(start + 1);
        format.merge(at.charFormat());
        return format;
    }

    void mergeFormat(const QTextCharFormat &format) { q->mergeCurrentCharFormat(format); }

    QTextBlock selectionBlock() const { return doc()->findBlock(q->textCursor().selectionStart()); }

    // Runs f(block, format) for every block the selection touches and writes the format
    // back, as one undo step.
    template <typename F>
    void forEachSelectedBlock(F &&f)
    {
        const QTextCursor selection = q->textCursor();
        QTextBlock block = doc()->findBlock(selection.selectionStart());
        const QTextBlock last = doc()->findBlock(selection.selectionEnd());
        QTextCursor cursor(doc());
        bool editing = false;
        while (block.isValid()) {
            QTextBlockFormat format = block.blockFormat();
            f(block, format);
            // Writing what is there already changes nothing: no undo step, no modified flag.
            if (format != block.blockFormat()) {
                if (!editing)
                    cursor.beginEditBlock();
                editing = true;
                cursor.setPosition(block.position());
                cursor.setBlockFormat(format);
            }
            if (block == last)
                break;
            block = block.next();
        }
        if (editing)
            cursor.endEditBlock();
    }

    bool numberingWouldChange(TNumberingStyle numbering) const
    {
        const QTextCursor selection = q->textCursor();
        const QTextBlock last = doc()->findBlock(selection.selectionEnd());
        const bool bullet = numbering == nsBullet;
        const int rest = rtf::indentsOf(selectionBlock().blockFormat()).rest;
        if (bullet ? rest < 200 : rest != 0)
            return true;
        for (QTextBlock block = selectionBlock(); block.isValid(); block = block.next()) {
            if (isBullet(block) != bullet)
                return true;
            if (block == last)
                break;
        }
        return false;
    }

    rtf::Indents selectionIndents() const { return rtf::indentsOf(selectionBlock().blockFormat()); }

    // No line starts left of the left margin or ends right of the right one.
    static rtf::Indents bounded(rtf::Indents indents)
    {
        indents.first = std::clamp(indents.first, 0, MaxPoints * 20);
        indents.rest = std::clamp(indents.rest, -indents.first, MaxPoints * 20 - indents.first);
        indents.right = std::clamp(indents.right, 0, MaxPoints * 20);
        return indents;
    }

    template <typename F>
    void changeIndents(F &&change)
    {
        forEachSelectedBlock([&](const QTextBlock &block, QTextBlockFormat &format) {
            rtf::Indents indents = rtf::indentsOf(format);
            change(indents);
            rtf::applyIndents(format, bounded(indents), isBullet(block));
        });
    }

    void insertPlain(QTextCursor &cursor, const QString &text) const
    {
        cursor.insertText(text::fromEditorText(text));
    }
};

// ---- character attributes ----

QString TTextAttributes::Name() const
{
    const QTextCharFormat format = m_edit->d->selectionFormat();
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? format.property(QTextFormat::FontFamily).toString() : families.first();
}

void TTextAttributes::setName(const QString &name)
{
    const QString applied = name.left(MaxNameLength);
    QTextCharFormat format;
    format.setFontFamilies(QStringList{applied});
    m_edit->d->mergeFormat(format);
}

int TTextAttributes::Size() const
{
    const qreal size = m_edit->d->selectionFormat().fontPointSize();
    return truncatedPoints(size > 0 ? size : m_edit->Font().pointSizeF());
}

void TTextAttributes::setSize(int points)
{
    QTextCharFormat format;
    format.setFontPointSize(clampPoints(points, 1));
    m_edit->d->mergeFormat(format);
}

TFontStyles TTextAttributes::Style() const
{
    const QTextCharFormat format = m_edit->d->selectionFormat();
    TFontStyles style;
    if (format.fontWeight() >= QFont::Bold)
        style |= fsBold;
    if (format.fontItalic())
        style |= fsItalic;
    if (format.fontUnderline())
        style |= fsUnderline;
    if (format.fontStrikeOut())
        style |= fsStrikeOut;
    return style;
}

void TTextAttributes::setStyle(TFontStyles style)
{
    QTextCharFormat format;
    format.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style & fsItalic);
    format.setFontUnderline(style & fsUnderline);
    format.setFontStrikeOut(style & fsStrikeOut);
    m_edit->d->mergeFormat(format);
}

QColor TTextAttributes::Color() const
{
    const QTextCharFormat format = m_edit->d->selectionFormat();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    return windowTextColor();
}

void TTextAttributes::setColor(const QColor &color)
{
    if (color.rgb() != windowTextColor().rgb()) {
        QTextCharFormat format;
        format.setForeground(color);
        m_edit->d->mergeFormat(format);
        return;
    }
    // The automatic colour is the absence of a colour; a merge cannot remove one, so each
    // selected run gets its own format back without it.
    QTextCursor selection = m_edit->textCursor();
    if (!selection.hasSelection()) {
        QTextCharFormat format = m_edit->currentCharFormat();
        format.clearForeground();
        m_edit->setCurrentCharFormat(format);
        return;
    }
    QTextDocument *doc = m_edit->document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            format.clearForeground();
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
}

// ---- paragraph attributes ----

TAlignment TParaAttributes::Alignment() const
{
    return alignmentOf(m_edit->d->selectionBlock().blockFormat().alignment());
}

void TParaAttributes::setAlignment(TAlignment alignment)
{
    Qt::Alignment qt = Qt::AlignLeft;
    switch (alignment) {
    case taLeftJustify: qt = Qt::AlignLeft; break;
    case taRightJustify: qt = Qt::AlignRight; break;
    case taCenter: qt = Qt::AlignHCenter; break;
    case taJustify: qt = Qt::AlignJustify; break;
    }
    m_edit->d->forEachSelectedBlock([qt](const QTextBlock &, QTextBlockFormat &format) {
        format.setAlignment(qt);
    });
}

TNumberingStyle TParaAttributes::Numbering() const
{
    return isBullet(m_edit->d->selectionBlock()) ? nsBullet : nsNone;
}

void TParaAttributes::setNumbering(TNumberingStyle numbering)
{
    TRichEdit::Private *d = m_edit->d;
    if (!d->numberingWouldChange(numbering))
        return; // nothing to do: no undo step, no modified flag
    QTextCursor step(d->doc());
    step.beginEditBlock(); // one undo step
    if (numbering == nsBullet) {
        if (LeftIndent() < 10)
            setLeftIndent(10);
    } else {
        setLeftIndent(0);
    }
    // Runs of bullet paragraphs share lists of a bounded size (rtf::MaxBulletListRun).
    const QTextListFormat disc = rtf::bulletListFormat();
    QTextList *current = nullptr;
    if (numbering == nsBullet) {
        QTextList *before = d->selectionBlock().previous().textList();
        if (before && before->format().style() == QTextListFormat::ListDisc && before->count() < rtf::MaxBulletListRun)
            current = before;
    }
    QTextCursor cursor(d->doc());
    d->forEachSelectedBlock([&](const QTextBlock &block, QTextBlockFormat &format) {
        const rtf::Indents indents = rtf::indentsOf(format);
        format.setIndent(0);
        if (numbering != nsBullet) {
            format.setObjectIndex(-1);
            rtf::applyIndents(format, indents, false);
            return;
        }
        if (QTextList *list = block.textList()) {
            current = list;
        } else {
            if (!current || current->count() >= rtf::MaxBulletListRun) {
                cursor.setPosition(block.position());
                current = cursor.createList(disc);
            }
            format.setObjectIndex(current->objectIndex());
        }
        rtf::applyIndents(format, indents, true);
    });
    step.endEditBlock();
}

int TParaAttributes::FirstIndent() const
{
    return m_edit->d->selectionIndents().first / 20;
}

void TParaAttributes::setFirstIndent(int points)
{
    const int twips = clampPoints(points, -MaxPoints) * 20;
    m_edit->d->changeIndents([twips](rtf::Indents &indents) { indents.first = twips; });
}

int TParaAttributes::LeftIndent() const
{
    return m_edit->d->selectionIndents().rest / 20;
}

void TParaAttributes::setLeftIndent(int points)
{
    const int twips = clampPoints(points, -MaxPoints) * 20;
    m_edit->d->changeIndents([twips](rtf::Indents &indents) { indents.rest = twips; });
}

int TParaAttributes::RightIndent() const
{
    return m_edit->d->selectionIndents().right / 20;
}

void TParaAttributes::setRightIndent(int points)
{
    const int twips = clampPoints(points, -MaxPoints) * 20;
    m_edit->d->changeIndents([twips](rtf::Indents &indents) { indents.right = twips; });
}

// ---- lines ----

int TRichEditLines::Count() const
{
    QTextDocument *doc = m_edit->document();
    m_edit->d->lines.sync();
    const int total = doc->lineCount();
    return doc->lastBlock().length() == 1 ? total - doc->lastBlock().lineCount() : total;
}

QString TRichEditLines::Strings(int index) const
{
    QTextDocument *doc = m_edit->document();
    m_edit->d->lines.sync();
    if (index < 0 || index >= doc->lineCount())
        return QString();
    const QTextBlock block = doc->findBlockByLineNumber(index);
    const QTextLayout *layout = block.layout();
    const int inBlock = index - block.firstLineNumber();
    QString line;
    if (layout->lineCount() > inBlock) {
        const QTextLine textLine = layout->lineAt(inBlock);
        line = block.text().mid(textLine.textStart(), textLine.textLength());
    } else if (inBlock == 0) {
        line = block.text();
    }
    if (line.endsWith(QChar::LineSeparator))
        line.chop(1);
    return line.left(4096);
}

void TRichEditLines::Clear()
{
    TRichEdit::Private *d = m_edit->d;
    ++d->quiet;
    m_edit->document()->clear();
    d->applyBaseFormat();
    m_edit->document()->clearUndoRedoStacks();
    m_edit->document()->setModified(false);
    --d->quiet;
    d->reportSelection();
}


void TRichEditLines::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file %1").arg(path));
    // Qt counts a document's characters in int: larger files cannot be held.
    constexpr qint64 MaxFileSize = qint64(1) << 30;
    if (file.size() > MaxFileSize)
        throw Error(QStringLiteral("Failed to Load Stream"));
    QByteArray data;
    try {
        data = file.readAll();
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Failed to Load Stream"));
    }
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Failed to Load Stream"));
    file.close();

    TRichEdit::Private *d = m_edit->d;
    auto *document = new QTextDocument(m_edit);
    d->prepareDocument(document);
    // The read is no undo step, and the editor's old document stays until it succeeded.
    document->setUndoRedoEnabled(false);
    rtf::ReadOptions options;
    options.baseFormat = TRichEdit::baseCharFormat();
    try {
        if (!rtf::readRtf(data, document, options))
            rtf::readPlainText(data, document, options);
    } catch (const std::exception &) {
        delete document;
        throw Error(QStringLiteral("Failed to Load Stream"));
    }
    data = QByteArray();
    document->setUndoRedoEnabled(true);
    document->setModified(false);

    ++d->quiet;
    // The control deletes the document it made itself; one of ours is deleted here.
    QTextDocument *old = m_edit->document();
    const bool ours = old->parent() == m_edit;
    m_edit->setDocument(document);
    if (ours)
        old->deleteLater();
    d->attachDocument();
    m_edit->moveCursor(QTextCursor::Start);
    document->setModified(false);
    --d->quiet;
    d->reportSelection();
}

void TRichEditLines::SaveToFile(const QString &path)
{
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile can report a short final write (file too large,
    // disk full) as success at commit(), so every write is checked here instead.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot create file %1").arg(path));
    QByteArray data;
    try {
        data = rtf::writeRtf(m_edit->document());
    } catch (const std::exception &) {
        file.cancelWriting();
        throw Error(QStringLiteral("Failed to Save Stream"));
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        throw Error(QStringLiteral("Failed to Save Stream"));
    }
    if (!file.commit())
        throw Error(QStringLiteral("Failed to Save Stream"));
}

// ---- the control ----

TRichEdit::TRichEdit(QWidget *parent) : QTextEdit(parent), d(new Private(this))
{
    setAcceptRichText(true);
    setAutoFormatting(QTextEdit::AutoNone);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(QFont(QStringLiteral("Arial"), 12));

    // The selection stays as visible without the focus as with it.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);

    d->prepareDocument(document());
    d->applyBaseFormat();
    d->attachDocument();
    document()->setModified(false);

    // d is gone while the base class tears the control down.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { if (d) d->selectionMaybeChanged(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { if (d) d->selectionMaybeChanged(); });
    const QTextCursor cursor = textCursor();
    d->lastAnchor = cursor.anchor();
    d->lastPosition = cursor.position();
}

TRichEdit::~TRichEdit()
{
    QObject::disconnect(d->contentsConnection);
    delete d;
    d = nullptr;
}

QTextCharFormat TRichEdit::baseCharFormat()
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{QStringLiteral("Arial")});
    format.setFontPointSize(12);
    format.setProperty(rtf::FontCharsetProperty, CyrillicCharset);
    return format;
}

int TRichEdit::SelStart() const
{
    return text::toEditor(document(), textCursor().selectionStart());
}

void TRichEdit::setSelStart(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(d->toQt(position));
    setTextCursor(cursor);
}

int TRichEdit::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return text::toEditor(document(), cursor.selectionEnd()) - text::toEditor(document(), cursor.selectionStart());
}

void TRichEdit::setSelLength(int length)
{
    const int start = SelStart();
    QTextCursor cursor = textCursor();
    cursor.setPosition(d->toQt(start));
    cursor.setPosition(d->toQt(start + std::max(0, length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString TRichEdit::SelText() const
{
    return text::toEditorText(textCursor().selectedText());
}

void TRichEdit::setSelText(const QString &text)
{
    QTextCursor cursor = textCursor();
    const QTextCharFormat format = d->selectionFormat();
    ++d->quiet;
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    cursor.setCharFormat(format);
    d->insertPlain(cursor, text);
    cursor.endEditBlock();
    cursor.clearSelection();
    setTextCursor(cursor);
    // Earlier undo steps would no longer match the text, so the history goes.
    document()->clearUndoRedoStacks();
    document()->setModified(true);
    --d->quiet;
    d->selectionMaybeChanged();
}

bool TRichEdit::Modified() const
{
    return document()->isModified();
}

void TRichEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

bool TRichEdit::WordWrap() const
{
    return lineWrapMode() != QTextEdit::NoWrap;
}

void TRichEdit::setWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Wrapped lines fit the width; Qt's document width can still overshoot it by a
    // fraction of a pixel and show a useless horizontal scroll bar.
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

QColor TRichEdit::Color() const
{
    return palette().color(QPalette::Base);
}

void TRichEdit::setColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

QFont TRichEdit::Font() const
{
    return font();
}

int TRichEdit::CaretPosY() const
{
    return LineFromChar(text::toEditor(document(), textCursor().selectionEnd()));
}

void TRichEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

int TRichEdit::GetTextLen() const
{
    return d->editorLength();
}

QString TRichEdit::GetTextBuf() const
{
    return text::toEditorText(document()->toRawText());
}

int TRichEdit::LineFromChar(int position) const
{
    QTextDocument *doc = document();
    d->lines.sync();
    const int q = position < 0 ? textCursor().selectionStart() : text::toQt(doc, position);
    const QTextBlock block = doc->findBlock(q);
    if (!block.isValid())
        return std::max(0, doc->lineCount() - 1);
    int line = block.firstLineNumber();
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() > 0) {
        const QTextLine textLine = layout->lineForTextPosition(q - block.position());
        line += textLine.isValid() ? textLine.lineNumber() : layout->lineCount() - 1;
    }
    return line;
}

int TRichEdit::LineIndex(int line) const
{
    QTextDocument *doc = document();
    if (line < 0)
        line = LineFromChar(-1);
    d->lines.sync();
    if (line >= doc->lineCount())
        return -1;
    const QTextBlock block = doc->findBlockByLineNumber(line);
    const int inBlock = line - block.firstLineNumber();
    const QTextLayout *layout = block.layout();
    int q = block.position();
    if (inBlock > 0 && layout->lineCount() > inBlock)
        q += layout->lineAt(inBlock).textStart();
    return q + block.blockNumber();
}

void TRichEdit::Undo()
{
    undo();
}

void TRichEdit::LimitText(int maxChars)
{
    m_textLimit = maxChars > 0 ? maxChars : 0x7FFFFFFF;
}

void TRichEdit::CutToClipboard()
{
    cut();
}

void TRichEdit::CopyToClipboard()
{
    copy();
}

void TRichEdit::PasteFromClipboard()
{
    paste();
}

void TRichEdit::SelectAll()
{
    selectAll();
}

void TRichEdit::finishLayout()
{
    document()->documentLayout()->documentSize();
    d->repairLayout();
    document()->documentLayout()->documentSize();
    d->lines.sync();
}

void TRichEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly()) {
        int adds = 0;
        const QString text = event->text();
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            adds = event->modifiers() & Qt::ShiftModifier ? 1 : 2;
        else if (!text.isEmpty() && text.at(0).isPrint()
                 && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            adds = int(text.size());
        if (adds > 0 && adds > d->room()) {
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void TRichEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const int room = d->room();
    if (!isReadOnly() && event->commitString().size() > room) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(room), event->replacementStart(),
                            event->replacementLength());
        QTextEdit::inputMethodEvent(&cut);
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void TRichEdit::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    const QPoint at = viewport()->mapTo(this, event->position().toPoint());
    emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void TRichEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    // Qt draws a bullet a space's width left of the paragraph's text; a paragraph whose text
    // starts near the left edge (files may hold such) would lose it there. Those get their
    // bullet drawn here, in the room left of the text.
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QPainter painter;
    for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block).translated(-scroll);
        if (bounds.top() > viewport()->height())
            break;
        const QTextLayout *textLayout = block.layout();
        if (!block.textList() || !block.isVisible() || textLayout->lineCount() == 0)
            continue;
        QTextCharFormat format = block.charFormat();
        QFont font = document()->defaultFont();
        font = format.font().resolve(font);
        const QFontMetricsF metrics(font, viewport());
        const QTextLine line = textLayout->lineAt(0);
        const qreal textX = bounds.left() + line.naturalTextRect().left();
        qreal size = std::floor(metrics.lineSpacing() / 3);
        const qreal qtLeft = textX - metrics.horizontalAdvance(u' ') - size;
        if (qtLeft >= -scroll.x())
            continue; // Qt's own bullet shows
        const qreal left = std::max(-scroll.x(), qtLeft);
        size = std::max<qreal>(3, std::min(size, textX - 1 - left));
        if (left + size <= 0)
            continue;
        if (!painter.isActive()) {
            painter.begin(viewport());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
        }
        const QBrush brush = format.hasProperty(QTextFormat::ForegroundBrush)
                                 ? format.foreground() : palette().brush(QPalette::Text);
        painter.setBrush(brush);
        const qreal top = bounds.top() + line.y() + (metrics.height() - size) / 2;
        painter.drawEllipse(QRectF(left, top, size, size));
    }
}

QMimeData *TRichEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setData(RtfMime, rtf::writeRtf(cursor));
    data->setText(text::toClipboardText(cursor.selectedText()));
    return data;
}

bool TRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !rtfOf(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void TRichEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source)
        return;
    QTextDocumentFragment fragment;
    const QByteArray rtfData = rtfOf(source);
    if (!rtfData.isEmpty()) {
        rtf::ReadOptions options;
        options.baseFormat = baseCharFormat();
        fragment = rtf::rtfFragment(rtfData, options);
    }
    if (fragment.isEmpty() && source->hasFormat(QStringLiteral("application/x-qrichtext")))
        fragment = QTextDocumentFragment::fromHtml(
            QString::fromUtf8(source->data(QStringLiteral("application/x-qrichtext"))), document());
    if (fragment.isEmpty() && source->hasHtml())
        fragment = QTextDocumentFragment::fromHtml(source->html(), document());
    const int room = d->room();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (!fragment.isEmpty()) {
        cursor.insertFragment(text::cutFragment(fragment, room));
    } else if (source->hasText()) {
        cursor.insertText(text::fromEditorText(text::cutText(source->text(), room)));
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace plat
