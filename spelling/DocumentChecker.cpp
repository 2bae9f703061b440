/*
 * Keeps, for each paragraph of a QTextDocument, its misspelt words and one range still to check,
 * and works those ranges off in short timer slices. An edit arrives in contentsChanged, which
 * carries marks and unchecked ranges over to the new positions, dirties the edited place and
 * starts the timer. slice then runs checkParagraph, first on the visible paragraphs and then from
 * m_scanFrom on, and reports changes through marksChanged. The list is indexed by block number and
 * m_dirty counts its dirty entries, so code that adds, drops or cleans an entry must keep both in
 * step.
 */
#include "spelling/DocumentChecker.h"

#include "rtf/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace spelling {

namespace {

// A paragraph is checked in steps of about this many characters, so that a slice can end
// inside a long one.
constexpr int StepChars = 4096;

bool isWordPart(QChar c)
{
    // characterAt gives one UTF-16 unit, so a character beyond the 16-bit plane is seen as two
    // halves. Neither half is a letter by itself, hence the surrogate test.
    return c.isLetterOrNumber() || c.isMark() || c == u'_' || c.isSurrogate();
}

// The languages the paragraph's runs give, by their starts; empty when none gives one.
std::vector<std::pair<int, int>> languageRuns(const QTextBlock &block)
{
    // Runs before the first language are left out, but later ones without a language go in as -1,
    // to end the run before them. With "abc" plain, "def" in language 7 and "ghi" plain, the
    // result is {3, 7}, {6, -1}.
    std::vector<std::pair<int, int>> runs;
    const int base = block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat format = f.charFormat();
        const int id = format.hasProperty(rtf::LanguageProperty) ? format.intProperty(rtf::LanguageProperty) : -1;
        if (id >= 0 || !runs.empty())
            runs.emplace_back(f.position() - base, id);
    }
    return runs;
}

// Finds the first run that starts after offset and steps back one. With runs {3, 7}, {6, -1},
// offset 4 gives 7, while offset 2 lies before every run and gives -1.
int languageIdAt(const std::vector<std::pair<int, int>> &runs, int offset)
{
    auto it = std::upper_bound(runs.begin(), runs.end(), offset,
                               [](int o, const std::pair<int, int> &run) { return o < run.first; });
    return it == runs.begin() ? -1 : std::prev(it)->second;
}

} // namespace

DocumentChecker::DocumentChecker(QObject *parent)
    : QObject(parent)
{
    // A single shot of 0 ms runs slice once the event loop has dealt with its waiting events.
    // slice starts the timer again itself while work is left, so input gets its turn between
    // slices.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &DocumentChecker::slice);
}

DocumentChecker::~DocumentChecker() = default;

void DocumentChecker::setSpeller(std::shared_ptr<Speller> speller)
{
    // Marks found with the former speller say nothing about the new one, so all of them are
    // dropped and the whole document is checked again.
    m_speller = std::move(speller);
    rebuild();
}

void DocumentChecker::setDocument(QTextDocument *document)
{
    // Without this, edits in the former document would go on changing the paragraph list of the
    // new one.
    disconnect(m_changes);
    m_document = document;
    // A document tells of its changes only once it has a layout.
    if (document && document->documentLayout())
        m_changes = connect(document, &QTextDocument::contentsChange, this, &DocumentChecker::contentsChanged);
    // The caret and the typing state belong to positions in the former document.
    m_caret = -1;
    m_typing = false;
    rebuild();
}

void DocumentChecker::setEnabled(bool enabled)
{
    // Setting the same state again must not throw away finished work.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rebuild();
}

void DocumentChecker::clear()
{
    const bool hadMarks = std::any_of(m_paragraphs.begin(), m_paragraphs.end(),
                                      [](const Paragraph &p) { return !p.marks.empty(); });
    // The count is taken before the list is emptied and the signal is sent last, so a receiver
    // that calls marks() already gets none. The range covers the paragraphs from 0 to the last one
    // held.
    const int count = int(m_paragraphs.size());
    m_paragraphs.clear();
    m_dirty = 0;
    m_scanFrom = 0;
    m_timer.stop();
    if (hadMarks)
        emit marksChanged(0, count - 1);
}

void DocumentChecker::rebuild()
{
    // Clearing comes before the test, so switching off or losing the document or speller ends here
    // with no marks and no timer.
    clear();
    if (!active())
        return;
    m_paragraphs.resize(std::size_t(m_document->blockCount()));
    std::size_t n = 0;
    for (QTextBlock block = m_document->begin(); block.isValid() && n < m_paragraphs.size();
         block = block.next(), ++n) {
        Paragraph &p = m_paragraphs[n];
        // A block's length includes its paragraph break. Empty paragraphs stay clean, as setDirty
        // with 0, 0 would count them as work.
        p.length = block.length() - 1;
        if (p.length > 0)
            setDirty(p, 0, p.length);
    }
    schedule();
}

// A paragraph has a single range, so a second one widens it over the text between: [2, 4] and then
// [20, 22] give [2, 22]. m_dirty goes up only when the paragraph was clean. An empty range such as
// [5, 5] still counts as dirty.
void DocumentChecker::setDirty(Paragraph &p, int from, int to)
{
    from = std::clamp(from, 0, p.length);
    to = std::clamp(to, from, p.length);
    if (!p.dirty()) {
        ++m_dirty;
        p.dirtyFrom = from;
        p.dirtyTo = to;
    } else {
        p.dirtyFrom = std::min(p.dirtyFrom, from);
        p.dirtyTo = std::max(p.dirtyTo, to);
    }
}

void DocumentChecker::contentsChanged(int from, int removed, int added)
{
    if (!active())
        return;
    m_typing = true;
    // Kept for setCaret, which tells by this position whether the caret moved because of the
    // change or by itself.
    m_changeEnd = from + added;
    m_changeAdded = added > 0;
    const QTextBlock first = m_document->findBlock(from);
    QTextBlock last = m_document->findBlock(from + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    const int b0 = first.blockNumber();
    const int newCount = last.blockNumber() - b0 + 1;
    // The list still has the number of paragraphs from before the edit, so the difference tells
    // how many old ones the new ones replace. Enter inside paragraph 3 of 10 gives newCount 2 and
    // a block count of 11, so oldCount is 2 - (11 - 10) = 1. Counts that do not fit the list lead
    // to a full rebuild.
    const int oldCount = newCount - (m_document->blockCount() - int(m_paragraphs.size()));
    if (!first.isValid() || newCount < 1 || oldCount < 1 || b0 + oldCount > int(m_paragraphs.size())) {
        rebuild();
        return;
    }

    // This must run before the list is resized, as it reads the old entries. The first block's
    // position holds for the old text too, since nothing before the edit moved.
    const Touched touched = takeTouched(b0, oldCount, first.position(), from, removed, added);
    std::vector<Paragraph> fresh = remade(first, newCount, touched);
    // The paragraphs after the change move once, if their number changed.
    if (newCount > oldCount)
        m_paragraphs.insert(m_paragraphs.begin() + b0 + oldCount, std::size_t(newCount - oldCount), Paragraph());
    else if (newCount < oldCount)
        m_paragraphs.erase(m_paragraphs.begin() + b0 + newCount, m_paragraphs.begin() + b0 + oldCount);
    std::move(fresh.begin(), fresh.end(), m_paragraphs.begin() + b0);
    // The edit may have dirtied paragraphs the background scan had already passed, so it goes back
    // to the first of them.
    m_scanFrom = std::min(m_scanFrom, b0);
    schedule();
}

DocumentChecker::Touched DocumentChecker::takeTouched(int firstBlock, int count, int position, int from,
                                                      int removed, int added)
{
    Touched touched;
    touched.dirty.push_back({from, from + added});
    const int shift = added - removed;
    // These turn old positions into new ones, and a place inside the removed text widens to the
    // edges of the inserted text. With from 10, removed 4 and added 1, position 14 becomes 11,
    // while 12 becomes 10 as a start and 11 as an end.
    const auto mapStart = [&](int p) { return p <= from ? p : p >= from + removed ? p + shift : from; };
    const auto mapEnd = [&](int p) { return p <= from ? p : p >= from + removed ? p + shift : from + added; };
    for (int j = firstBlock; j < firstBlock + count; ++j) {
        Paragraph &p = m_paragraphs[std::size_t(j)];
        for (const Mark &m : p.marks) {
            // Marks wholly before or after the edit are kept, the latter shifted. A mark that
            // overlaps the removed text or has the insertion inside it is dropped, and the edit's
            // own dirty range has that place checked again.
            const int start = position + m.start;
            if (start + m.length <= from)
                touched.kept.push_back({start, m.length});
            else if (start >= from + removed)
                touched.kept.push_back({start + shift, m.length});
        }
        if (p.dirty()) {
            touched.dirty.push_back({mapStart(position + p.dirtyFrom), mapEnd(position + p.dirtyTo)});
            // The old entry is about to be replaced. remade counts it again through setDirty if
            // its range lands in a new paragraph.
            --m_dirty;
        }
        // The extra 1 is the paragraph break, which p.length leaves out.
        position += p.length + 1;
    }
    return touched;
}

std::vector<DocumentChecker::Paragraph> DocumentChecker::remade(QTextBlock block, int count, const Touched &touched)
{
    std::vector<Paragraph> fresh(static_cast<std::size_t>(count));
    const std::vector<Mark> &kept = touched.kept;
    std::size_t next = 0;
    for (Paragraph &p : fresh) {
        const int start = block.position();
        p.length = block.length() - 1;
        const int end = start + p.length;
        // The kept marks are in document order, so one index passes through them along with the
        // paragraphs. A mark that does not fit wholly into one paragraph is skipped.
        while (next < kept.size() && kept[next].start < start)
            ++next;
        while (next < kept.size() && kept[next].start + kept[next].length <= end) {
            p.marks.push_back({kept[next].start - start, kept[next].length});
            ++next;
        }
        // Both ends count, so a split dirties both halves. Enter at 105 in a paragraph starting at
        // 100 gives the span [105, 106]: the first half ends at 105 and gets [5, 5], the second
        // starts at 106 and gets [0, 0].
        for (const Span &s : touched.dirty) {
            if (s.from <= end && s.to >= start)
                setDirty(p, s.from - start, s.to - start);
        }
        block = block.next();
    }
    return fresh;
}

void DocumentChecker::schedule()
{
    // A timer already running is left alone, so a burst of edits does not put the next slice off.
    if (m_dirty > 0 && !m_timer.isActive())
        m_timer.start();
}

void DocumentChecker::setVisibleBlocks(int first, int last)
{
    // Just stored: the next slice reads the range and clips it to the paragraphs there are.
    m_visibleFirst = first;
    m_visibleLast = last;
}

void DocumentChecker::setCaret(int position)
{
    if (position == m_caret)
        return;
    const int was = m_caret;
    m_caret = position;
    // The stored place serves for one caret move. It is cleared next, so that coming back there
    // later counts as an ordinary move.
    const bool withChange = position == m_changeEnd;
    m_changeEnd = -1;
    if (!m_typing || !m_document)
        return;
    if (withChange) {
        // The caret moved with the change: a deletion, or a character that goes on a word,
        // keeps the word being typed; a space or a stop ends it.
        if (!m_changeAdded || (position > 0 && isWordPart(m_document->characterAt(position - 1))))
            return;
    } else if (was >= 0) {
        // Moving within the word goes on typing it: nothing but word characters between
        // where the caret was and where it is.
        const QTextBlock block = m_document->findBlock(was);
        // The length limit keeps a long jump from being read character by character. A move from 5
        // to 8 looks at characters 5, 6 and 7.
        if (block.isValid() && block.contains(position) && std::abs(position - was) <= MaxWordLength) {
            bool within = true;
            for (int i = std::min(was, position); i < std::max(was, position) && within; ++i)
                within = isWordPart(m_document->characterAt(i));
            if (within)
                return;
        }
    }
    stopTyping(was);
}

void DocumentChecker::stopTyping(int was)
{
    // Cleared before the signal, so that a receiver asking marks() gets the word's mark, which was
    // held back until now.
    m_typing = false;
    // The word shown unmarked was where the caret is or was.
    const int a = m_document->findBlock(was).blockNumber();
    const int b = m_document->findBlock(m_caret).blockNumber();
    if (a >= 0 || b >= 0)
        emit marksChanged(std::max(0, std::min(a, b)), std::max(a, b));
}

// Points into p.marks, so the result holds only while that list is unchanged. The caret counts as
// in the word at both ends: a mark with start 5 and length 4 is hidden for carets 5 to 9.
const Mark *DocumentChecker::typingMark(int blockNumber, const Paragraph &p) const
{
    if (!m_typing || p.marks.empty())
        return nullptr;
    const QTextBlock block = m_document->findBlockByNumber(blockNumber);
    const int caret = m_caret - block.position();
    if (!block.isValid() || caret < 0 || caret > p.length)
        return nullptr;
    for (const Mark &m : p.marks) {
        if (m.start <= caret && caret <= m.start + m.length)
            return &m;
    }
    return nullptr;
}

std::vector<Mark> DocumentChecker::marks(const QTextBlock &block) const
{
    const int n = block.blockNumber();
    if (!active() || block.document() != m_document || n < 0 || n >= int(m_paragraphs.size()))
        return {};
    const Paragraph &p = m_paragraphs[std::size_t(n)];
    std::vector<Mark> out = p.marks;
    // out is a copy of p.marks, so the pointer is turned into an index before erasing.
    if (const Mark *typing = typingMark(n, p))
        out.erase(out.begin() + (typing - p.marks.data()));
    return out;
}

std::optional<Mark> DocumentChecker::markAt(int position) const
{
    if (!active())
        return std::nullopt;
    const QTextBlock block = m_document->findBlock(position);
    // Going through marks() leaves out the word being typed. A position just behind the last
    // letter still finds its word.
    for (const Mark &m : marks(block)) {
        const int start = block.position() + m.start;
        if (start <= position && position <= start + m.length)
            return Mark{start, m.length};
    }
    return std::nullopt;
}

Language DocumentChecker::languageAt(int position) const
{
    if (!m_document)
        return Language::None;
    const QTextBlock block = m_document->findBlock(position);
    if (!block.isValid())
        return Language::None;
    const int offset = position - block.position();
    const QString text = block.text();
    // Needs neither a speller nor checking to be on. The run at the word's first character decides
    // its language, as in checkParagraph, so both give the same answer for a word in mixed runs.
    for (const Word &w : wordsOf(text)) {
        if (w.start <= offset && offset <= w.start + w.length)
            return languageFor(w.script, languageIdAt(languageRuns(block), w.start));
    }
    return Language::None;
}

void DocumentChecker::ignoreAll(const QString &word)
{
    if (!m_speller || word.isEmpty())
        return;
    const QString form = lookupForm(word);
    // The speller is told even when nothing is being checked, so the word stays ignored for later
    // checks with it.
    m_speller->ignore(form);
    if (!active())
        return;
    int firstChanged = INT_MAX, lastChanged = -1;
    int n = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next(), ++n) {
        if (n >= int(m_paragraphs.size()))
            break;
        std::vector<Mark> &marks = m_paragraphs[std::size_t(n)].marks;
        if (marks.empty())
            continue;
        const QString text = block.text();
        const auto end = std::remove_if(marks.begin(), marks.end(), [&](const Mark &m) {
            const QStringView marked = QStringView(text).sliced(m.start, m.length);
            // Equal text settles it without building the lookup form. Other spellings that share
            // the form lose their marks as well.
            return marked == word || lookupForm(marked) == form;
        });
        if (end != marks.end()) {
            marks.erase(end, marks.end());
            firstChanged = std::min(firstChanged, n);
            lastChanged = n;
        }
    }
    if (lastChanged >= 0)
        emit marksChanged(firstChanged, lastChanged);
}

// Checks the dirty range step by step and returns whether the stored marks changed, which does not
// tell whether the paragraph is finished. Call it only for a dirty paragraph, since finishing
// takes one off m_dirty. A null clock means no time limit.
bool DocumentChecker::checkParagraph(const QTextBlock &block, Paragraph &p, const QElapsedTimer *clock)
{
    const QString text = block.text();
    bool changed = false;
    if (text.size() != p.length) { // not told of a change: check it all again
        p.length = int(text.size());
        changed = !p.marks.empty();
        p.marks.clear();
        p.dirtyFrom = 0;
        p.dirtyTo = p.length;
    }
    const auto runs = languageRuns(block);
    int from = checkStart(text, p.dirtyFrom);
    const int to = checkEnd(text, p.dirtyTo);
    std::vector<Mark> found;
    while (true) {
        // The limit is put through checkEnd like the end of the range, and capped by it. For a
        // range from 0 to 10000, the first step ends where checkEnd puts 4096.
        const int stepEnd = std::min(to, checkEnd(text, std::min(from + StepChars, to)));
        found.clear();
        for (const Word &w : wordsIn(text, from, stepEnd)) {
            const int start = w.start;
            const Language language = languageFor(w.script, languageIdAt(runs, start));
            if (language == Language::None)
                continue;
            const QStringView word = QStringView(text).sliced(start, w.length);
            // Most words are looked up as they stand, without a copy.
            const bool marked = std::any_of(word.begin(), word.end(), [](QChar c) { return c.isMark(); });
            // Here marked means that the word has combining marks, not that it is misspelt. Such a
            // word is looked up in its lookup form, and is passed over if that is empty.
            const QString form = marked ? lookupForm(word) : QString();
            if ((!marked || !form.isEmpty()) && !m_speller->isCorrect(language, marked ? QStringView(form) : word))
                found.push_back({start, w.length});
        }
        // The step's old marks give way to the new ones.
        const auto low = std::lower_bound(p.marks.begin(), p.marks.end(), from,
                                          [](const Mark &m, int f) { return m.start + m.length <= f; });
        // low is the first mark that ends after from, so a mark ending exactly there is kept. high
        // goes past the marks that start before stepEnd. This relies on the marks being in order
        // and not overlapping.
        auto high = low;
        while (high != p.marks.end() && high->start < stepEnd)
            ++high;
        // Finding the same marks again is no change, which saves a repaint.
        if (!std::equal(low, high, found.begin(), found.end())) {
            changed = true;
            p.marks.insert(p.marks.erase(low, high), found.begin(), found.end());
        }
        from = stepEnd;
        if (from >= to) {
            // From 1 to 0 is the clean state that dirty() tests for.
            p.dirtyFrom = 1;
            p.dirtyTo = 0;
            --m_dirty;
            return changed;
        }
        // What is done so far is stored, so the next slice goes on from here. The clock is read
        // after a step, so each call gets at least one step done.
        p.dirtyFrom = from;
        if (clock && clock->elapsed() >= SliceTime)
            return changed;
    }
}

void DocumentChecker::slice()
{
    if (!active() || m_dirty == 0)
        return;
    QElapsedTimer clock;
    clock.start();
    int firstChanged = INT_MAX, lastChanged = -1;
    const int count = int(m_paragraphs.size());
    const auto check = [&](const QTextBlock &block, int n) {
        Paragraph &p = m_paragraphs[std::size_t(n)];
        // Where the word being typed is, what shows may stay as it was: no repaint then.
        const bool typedIn = m_typing && block.contains(m_caret);
        const std::vector<Mark> shown = typedIn ? marks(block) : std::vector<Mark>();
        // The check must come first, as it updates the marks that are then compared with those
        // shown before.
        if (checkParagraph(block, p, &clock) && (!typedIn || marks(block) != shown)) {
            firstChanged = std::min(firstChanged, n);
            lastChanged = std::max(lastChanged, n);
        }
    };
    // The paragraphs on screen first, then on from the first one still to check.
    const int shownFirst = std::max(0, m_visibleFirst);
    // With the initial last block of -1, the loop below does nothing.
    const int shownLast = std::min(count - 1, m_visibleLast);
    QTextBlock block = m_document->findBlockByNumber(shownFirst);
    for (int n = shownFirst; n <= shownLast && block.isValid() && clock.elapsed() < SliceTime;
         ++n, block = block.next()) {
        if (m_paragraphs[std::size_t(n)].dirty())
            check(block, n);
    }
    // -2 can't be the paragraph before m_scanFrom, so the first round looks its block up. Later
    // rounds step to the next block where they can, which saves a search by number.
    int last = -2;
    while (m_dirty > 0 && clock.elapsed() < SliceTime) {
        // An unfinished paragraph stays dirty, so the scan stops at it again in the next slice.
        while (m_scanFrom < count && !m_paragraphs[std::size_t(m_scanFrom)].dirty())
            ++m_scanFrom;
        if (m_scanFrom >= count) { // cannot be: the count of dirty ones is off
            m_dirty = 0;
            break;
        }
        block = m_scanFrom == last + 1 ? block.next() : m_document->findBlockByNumber(m_scanFrom);
        last = m_scanFrom;
        check(block, m_scanFrom);
    }
    // One range covers all changes and may take in unchanged paragraphs: changes in 40, on screen,
    // and 3, from the scan, are reported as 3 to 40.
    if (lastChanged >= 0)
        emit marksChanged(firstChanged, lastChanged);
    schedule();
}

void DocumentChecker::checkAll()
{
    if (!active())
        return;
    int n = 0;
    int firstChanged = INT_MAX, lastChanged = -1;
    for (QTextBlock block = m_document->begin(); block.isValid() && n < int(m_paragraphs.size());
         block = block.next(), ++n) {
        Paragraph &p = m_paragraphs[std::size_t(n)];
        // Without a clock each dirty paragraph is finished in one call. Clean ones must be passed
        // over, or m_dirty would be lowered for them too.
        if (p.dirty() && checkParagraph(block, p, nullptr)) {
            firstChanged = std::min(firstChanged, n);
            lastChanged = n;
        }
    }
    // A slice still waiting would find nothing to do.
    m_timer.stop();
    if (lastChanged >= 0)
        emit marksChanged(firstChanged, lastChanged);
}

} // namespace spelling
