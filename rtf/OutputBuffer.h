#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstring>

// The writer's output. Internal to the library.
namespace rtf {

// An output buffer that grows by doubling and is filled through a plain pointer.
class Buffer
{
public:
    void reserve(qsizetype n) { grow(n); }
    [[gnu::always_inline]] void append(char c)
    {
        if (m_used == m_capacity)
            grow(1);
        m_base[m_used++] = c;
    }
    template<std::size_t N>
    [[gnu::always_inline]] void append(const char (&s)[N])
    {
        append(s, N - 1);
    }
    [[gnu::always_inline]] void append(const char *s, qsizetype n)
    {
        if (m_used + n > m_capacity)
            grow(n);
        std::memcpy(m_base + m_used, s, std::size_t(n));
        m_used += n;
    }
    qsizetype size() const { return m_used; }
    template<std::size_t N>
    bool endsWith(const char (&s)[N]) const
    {
        return m_used >= qsizetype(N - 1) && std::memcmp(m_base + m_used - (N - 1), s, N - 1) == 0;
    }
    // Takes back the last n bytes written.
    void chop(qsizetype n) { m_used -= std::min(n, m_used); }
    QByteArray take()
    {
        m_data.resize(m_used);
        return std::move(m_data);
    }

private:
    void grow(qsizetype n)
    {
        m_capacity = std::max(m_capacity * 2, m_used + n + 4096);
        m_data.resize(m_capacity);
        m_base = m_data.data();
    }

    QByteArray m_data;
    char *m_base = nullptr;
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
};

} // namespace rtf
