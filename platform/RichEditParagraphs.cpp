// Paragraphs and bullets: alignment, indents and the bullet lists of the paragraphs the
// selection touches.

#include "platform/RichEditPrivate.h"

#include "rtf/Indents.h"
#include "rtf/Rtf.h"
#include "rtf/Units.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace plat {

namespace {

using richedit::MaxPoints;

TAlignment alignmentOf(Qt::Alignment alignment)
{
    // Vertical flags are masked off. A format with no horizontal flag set matches none of the
    // tests and counts as left.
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
    // Membership of any list counts, whatever the list's style.
    return block.textList() != nullptr;
}

// The attribute getters describe the whole selection by its first paragraph.
QTextBlock selectionBlock(const TRichEdit &edit)
{
    return edit.document()->findBlock(edit.textCursor().selectionStart());
}

// Runs f(block, format) for every block the selection touches and writes the format
// back, as one undo step.
template <typename F>
void forEachSelectedBlock(TRichEdit &edit, F &&f)
{
    QTextDocument *doc = edit.document();
    const QTextCursor selection = edit.textCursor();
    QTextBlock block = doc->findBlock(selection.selectionStart());
    // A selection that ends at the very start of a paragraph still touches it, so that paragraph
    // is changed too.
    const QTextBlock last = doc->findBlock(selection.selectionEnd());
    const TRichEdit::FormatStep step(edit);
    QTextCursor cursor(doc);
    while (block.isValid()) {
        // f works on a copy, which is compared with the block's format afterwards to see whether
        // anything needs writing.
        QTextBlockFormat format = block.blockFormat();
        f(block, format);
        // Writing what is there already changes nothing: no undo step, no modified flag.
        if (format != block.blockFormat()) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
        // Tested after the work, so the last paragraph is included and a bare caret still handles
        // its one paragraph.
        if (block == last)
            break;
        block = block.next();
    }
}

bool numberingWouldChange(const TRichEdit &edit, TNumberingStyle numbering)
{
    const QTextCursor selection = edit.textCursor();
    const QTextBlock last = edit.document()->findBlock(selection.selectionEnd());
    const bool bullet = numbering == nsBullet;
    const int rest = rtf::indentsOf(selectionBlock(edit).blockFormat()).rest;
    // 200 twips are the 10 points setNumbering wants at least: 199 twips read as 9 points and
    // would be raised. Without bullets any indent but 0 would be reset.
    if (bullet ? rest < 200 : rest != 0)
        return true;
    for (QTextBlock block = selectionBlock(edit); block.isValid(); block = block.next()) {
        if (isBullet(block) != bullet)
            return true;
        if (block == last)
            break;
    }
    return false;
}

rtf::Indents selectionIndents(const TRichEdit &edit)
{
    return rtf::indentsOf(selectionBlock(edit).blockFormat());
}

// No line starts left of the left margin or ends right of the right one.
rtf::Indents bounded(rtf::Indents indents)
{
    indents.first = std::clamp(indents.first, 0, MaxPoints * rtf::TwipsPerPoint);
    // rest is measured from the first line, so first must be bounded before it. With first at 200
    // twips, a rest of -300 becomes -200, which puts the later lines exactly on the left margin.
    indents.rest = std::clamp(indents.rest, -indents.first, MaxPoints * rtf::TwipsPerPoint - indents.first);
    indents.right = std::clamp(indents.right, 0, MaxPoints * rtf::TwipsPerPoint);
    return indents;
}

// Reads each paragraph's indents, lets change alter them, and writes them back bounded. Bounding
// can move a value the caller didn't touch: with first 400 and rest -400, lowering first to 200
// also brings rest to -200.
template <typename F>
void changeIndents(TRichEdit &edit, F &&change)
{
    forEachSelectedBlock(edit, [&](const QTextBlock &block, QTextBlockFormat &format) {
        rtf::Indents indents = rtf::indentsOf(format);
        change(indents);
        rtf::applyIndents(format, bounded(indents), isBullet(block));
    });
}

} // namespace

TAlignment TParaAttributes::Alignment() const
{
    return alignmentOf(selectionBlock(*m_edit).blockFormat().alignment());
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
    forEachSelectedBlock(*m_edit, [alignment, qt](const QTextBlock &, QTextBlockFormat &format) {
        // Left written over the implicit left is no change, and no undo step.
        if (alignmentOf(format.alignment()) != alignment)
            format.setAlignment(qt);
    });
}

TNumberingStyle TParaAttributes::Numbering() const
{
    return isBullet(selectionBlock(*m_edit)) ? nsBullet : nsNone;
}

void TParaAttributes::setNumbering(TNumberingStyle numbering)
{
    if (!numberingWouldChange(*m_edit, numbering))
        return; // nothing to do: no undo step, no modified flag
    QTextDocument *doc = m_edit->document();
    // Opened before the indents change, so that they and the list membership are undone together,
    // although setLeftIndent and forEachSelectedBlock open steps of their own.
    const TRichEdit::FormatStep step(*m_edit);
    if (numbering == nsBullet) {
        // The test looks at the first paragraph only, but the new indent goes to all the selected
        // ones.
        if (LeftIndent() < 10)
            setLeftIndent(10);
    } else {
        setLeftIndent(0);
    }
    // Runs of bullet paragraphs share lists of a bounded size (rtf::MaxBulletListRun).
    const QTextListFormat disc = rtf::bulletListFormat();
    QTextList *current = nullptr;
    if (numbering == nsBullet) {
        // New bullets continue the list of the paragraph just above the selection if it is a disc
        // list with room left. Above the first paragraph there is no list.
        QTextList *before = selectionBlock(*m_edit).previous().textList();
        if (before && before->format().style() == QTextListFormat::ListDisc && before->count() < rtf::MaxBulletListRun)
            current = before;
    }
    QTextCursor cursor(doc);
    forEachSelectedBlock(*m_edit, [&](const QTextBlock &block, QTextBlockFormat &format) {
        // Read before the format is altered, then written back below in the form that suits the
        // new bullet state.
        const rtf::Indents indents = rtf::indentsOf(format);
        format.setIndent(0);
        if (numbering != nsBullet) {
            // An object index of -1 takes the paragraph out of its list.
            format.setObjectIndex(-1);
            rtf::applyIndents(format, indents, false);
            return;
        }
        // A paragraph already in a list stays there, and the paragraphs after it join that list
        // while it has room.
        if (QTextList *list = block.textList()) {
            current = list;
        } else {
            // Each paragraph's format is written before the next one is looked at, so count()
            // already includes those just added.
            if (!current || current->count() >= rtf::MaxBulletListRun) {
                cursor.setPosition(block.position());
                current = cursor.createList(disc);
            }
            // Needed even after createList, which has put the block into the list: format was
            // copied before that, and writing it back without the index would take the block out
            // again.
            format.setObjectIndex(current->objectIndex());
        }
        rtf::applyIndents(format, indents, true);
    });
}

int TParaAttributes::FirstIndent() const
{
    return selectionIndents(*m_edit).first / rtf::TwipsPerPoint; // whole points, the remainder dropped
}

void TParaAttributes::setFirstIndent(int points)
{
    // Limited before the multiplication, which keeps the product within int. A negative value
    // passes here and is raised to 0 by bounded.
    const int twips = richedit::clampPoints(points, -MaxPoints) * rtf::TwipsPerPoint;
    changeIndents(*m_edit, [twips](rtf::Indents &indents) { indents.first = twips; });
}

int TParaAttributes::LeftIndent() const
{
    // Division drops the remainder towards zero, so -30 twips read as -1 point.
    return selectionIndents(*m_edit).rest / rtf::TwipsPerPoint;
}

void TParaAttributes::setLeftIndent(int points)
{
    const int twips = richedit::clampPoints(points, -MaxPoints) * rtf::TwipsPerPoint;
    // The value is the offset of the later lines from the first, so negative points are valid down
    // to the first indent: with a first indent of 20 points, -30 becomes -20.
    changeIndents(*m_edit, [twips](rtf::Indents &indents) { indents.rest = twips; });
}

int TParaAttributes::RightIndent() const
{
    return selectionIndents(*m_edit).right / rtf::TwipsPerPoint;
}

void TParaAttributes::setRightIndent(int points)
{
    const int twips = richedit::clampPoints(points, -MaxPoints) * rtf::TwipsPerPoint;
    // bounded turns a negative right indent into 0.
    changeIndents(*m_edit, [twips](rtf::Indents &indents) { indents.right = twips; });
}

} // namespace plat
