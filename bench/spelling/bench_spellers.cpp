// The two spelling libraries Debian offers for the system's dictionaries, measured on the same
// words: loading each dictionary, checking correct and misspelt words, suggestions, and the
// heap each keeps with the English and the Russian dictionary loaded.
#include <hunspell.hxx>
#include <nuspell/dictionary.hxx>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What malloc holds, in its heap and in the blocks it maps apart for large requests.
std::size_t heapInUse()
{
    // mallinfo2() counts in size_t where the older mallinfo() uses int, so totals past 2 GB don't
    // wrap. Freed memory that malloc holds on to is not in the sum.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

const char *const DictionaryFolder = "/usr/share/hunspell/";
// The index into this array is the language number that the functions below take, so it must be 0
// or 1: affPath(1) gives /usr/share/hunspell/ru_RU.aff.
const char *const Languages[] = {"en_US", "ru_RU"};

std::string affPath(int language) { return std::string(DictionaryFolder) + Languages[language] + ".aff"; }
std::string dicPath(int language) { return std::string(DictionaryFolder) + Languages[language] + ".dic"; }

struct WordLists
{
    std::vector<std::string> correct;
    std::vector<std::string> misspelt;
};

// Every so many stems of the dictionary's word list (letters only, not all capitals), and
// the same stems with two letters in their middle swapped where both libraries reject that.
WordLists &wordLists(int language);

// Puts both libraries behind the same virtual calls, so one benchmark body serves either.
// suggest() returns only how many suggestions came back.
class Speller
{
public:
    virtual ~Speller() = default;
    virtual bool spell(const std::string &word) = 0;
    virtual std::size_t suggest(const std::string &word) = 0;
};

class HunspellSpeller final : public Speller
{
public:
    explicit HunspellSpeller(int language) : m_h(affPath(language).c_str(), dicPath(language).c_str()) { }
    bool spell(const std::string &word) override { return m_h.spell(word); }
    std::size_t suggest(const std::string &word) override { return m_h.suggest(word).size(); }

private:
    Hunspell m_h;
};

class NuspellSpeller final : public Speller
{
public:
    // load_aff_dic() takes only the path of the .aff file and finds the .dic beside it by name.
    explicit NuspellSpeller(int language) { m_d.load_aff_dic(affPath(language)); }
    bool spell(const std::string &word) override { return m_d.spell(word); }
    std::size_t suggest(const std::string &word) override
    {
        m_out.clear();
        m_d.suggest(word, m_out);
        return m_out.size();
    }

private:
    nuspell::Dictionary m_d;
    std::vector<std::string> m_out;
};

enum Library { HunspellLib = 0, NuspellLib = 1 };

std::unique_ptr<Speller> makeSpeller(int library, int language)
{
    if (library == HunspellLib)
        return std::make_unique<HunspellSpeller>(language);
    return std::make_unique<NuspellSpeller>(language);
}

// One speller of each kind and language, loaded once for the checking benchmarks.
Speller &speller(int library, int language)
{
    // Filled on first use and kept until the process ends. Callers fetch their speller before the
    // timed loop, which keeps loading out of the measurement.
    static std::unique_ptr<Speller> loaded[2][2];
    auto &s = loaded[library][language];
    if (!s)
        s = makeSpeller(library, language);
    return *s;
}

// Builds a language's lists on the first call, which also loads both spellers for it, because the
// candidate misspellings are put to them. A filled correct list marks the work as done.
WordLists &wordLists(int language)
{
    static WordLists lists[2];
    WordLists &l = lists[language];
    if (!l.correct.empty())
        return l;
    QFile file(QString::fromStdString(dicPath(language)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", file.fileName().toLocal8Bit().constData());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); i += 17) {
        const QString stem = lines[i].section(u'/', 0, 0).trimmed();
        // Comparing with the upper-case form drops NATO, and also entries without case such as
        // 1950.
        if (stem.size() < 4 || stem.toUpper() == stem)
            continue;
        bool letters = true;
        for (QChar c : stem)
            letters = letters && c.isLetter();
        if (!letters)
            continue;
        l.correct.push_back(stem.toStdString());
        QString wrong = stem;
        const qsizetype m = stem.size() / 2;
        // For table, m is 2 and the swap gives tbale. In letter the two middle letters are equal,
        // so nothing changes and the word is left out of misspelt.
        std::swap(wrong[m - 1], wrong[m]);
        const std::string w = wrong.toStdString();
        // A swap can produce a real word, as form becomes from. Requiring both libraries to reject
        // the result keeps such words out, and lets one list serve both.
        if (wrong != stem && !speller(HunspellLib, language).spell(w) && !speller(NuspellLib, language).spell(w))
            l.misspelt.push_back(w);
    }
    return l;
}

void Load(benchmark::State &state)
{
    const int library = int(state.range(0));
    const int language = int(state.range(1));
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto s = makeSpeller(library, language);
        // Read while the speller is still alive. The counter keeps the last iteration's value. The
        // speller is freed at the end of the body, inside the timed part.
        heap = heapInUse() - before;
        benchmark::DoNotOptimize(s.get());
    }
    state.counters["heap_MB"] = double(heap) / (1024 * 1024);
}

void Spell(benchmark::State &state, bool correct)
{
    const int library = int(state.range(0));
    const int language = int(state.range(1));
    const WordLists &l = wordLists(language);
    const std::vector<std::string> &words = correct ? l.correct : l.misspelt;
    Speller &s = speller(library, language);
    std::size_t accepted = 0;
    for (auto _ : state) {
        // Reset on each pass, so the percentage is of one pass over the words however many
        // iterations run.
        accepted = 0;
        for (const std::string &w : words)
            accepted += s.spell(w);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(words.size()));
    state.counters["accepted_pct"] = 100.0 * double(accepted) / double(words.size());
}

void SpellCorrect(benchmark::State &state) { Spell(state, true); }
void SpellMisspelt(benchmark::State &state) { Spell(state, false); }

void Suggest(benchmark::State &state)
{
    const int library = int(state.range(0));
    const int language = int(state.range(1));
    const std::vector<std::string> &words = wordLists(language).misspelt;
    Speller &s = speller(library, language);
    const std::size_t count = std::min<std::size_t>(words.size(), 40);
    std::size_t suggestions = 0;
    for (auto _ : state) {
        // Spreads the picks over the list: with 1000 words and a count of 40 the stride is 25,
        // giving indices 0, 25 and so on up to 975. As count never exceeds the size, the stride is
        // at least 1.
        for (std::size_t i = 0; i < count; ++i)
            suggestions += s.suggest(words[i * (words.size() / count)]);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(count));
    // Unlike accepted in Spell(), suggestions adds up over all iterations, hence the division by
    // their number as well.
    state.counters["suggestions_per_word"] = double(suggestions) / double(state.iterations() * count);
}

// Args: library (0 Hunspell, 1 nuspell), language (0 English, 1 Russian).
void languages(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"nuspell", "ru"});
    for (int library : {0, 1})
        for (int language : {0, 1})
            b->Args({library, language});
}

BENCHMARK(Load)->Apply(languages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SpellCorrect)->Apply(languages)->Unit(benchmark::kMillisecond);
BENCHMARK(SpellMisspelt)->Apply(languages)->Unit(benchmark::kMillisecond);
BENCHMARK(Suggest)->Apply(languages)->Unit(benchmark::kMillisecond)->MinTime(2);

// Both dictionaries loaded together, as the editor keeps them.
void LoadBoth(benchmark::State &state)
{
    const int library = int(state.range(0));
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto en = makeSpeller(library, 0);
        auto ru = makeSpeller(library, 1);
        // Taken with both spellers alive, so the difference covers the two dictionaries together.
        heap = heapInUse() - before;
        benchmark::DoNotOptimize(en.get());
        benchmark::DoNotOptimize(ru.get());
    }
    state.counters["heap_MB"] = double(heap) / (1024 * 1024);
}
BENCHMARK(LoadBoth)->ArgName("nuspell")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
