#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "log/LogTable.h"

// The entries of a log file as numbers, for the analysis: read once from the
// log table the viewer reads, so both see the same lines in the same encodings.
// Kept small: a large log holds a million of them, and fresh memory costs more
// to touch than the file costs to read. The fields' columns bound the numbers:
// GE has three, DM six.
struct CallRecord
{
    int line = 0;          // line number in the file, counted from 1 (the header is line 1)
    int32_t julianDay = 0; // start date
    int32_t login = 0;     // start, seconds of the day
    int32_t seconds = 0;   // online time (Dauer), hours modulo 24 as written
    int32_t cents = 0;     // DM in whole pfennigs
    int32_t name = 0;      // index into CallLog::names; 0 is the empty name
    int16_t units = 0;
    char zone = 0;   // zone letter: 'C', '5', '2', 'S', 'T', ...
    char tariff = 0; // tariff letter of the last unit
};

// A line that is no entry, named by its number instead of failing the whole file.
struct DamagedLine
{
    int line = 0;
    QString reason;
};

// The calls of a log in file order. A large log is read in parts, and each
// part's calls stay in the block they were read into: appending a block moves
// it, nothing is copied into one large array (whose fresh pages would cost more
// than the reading).
class CallList
{
    template <bool Const> class Iter
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CallRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const CallRecord*, CallRecord*>;
        using reference = std::conditional_t<Const, const CallRecord&, CallRecord&>;
        using Blocks = std::conditional_t<Const, const std::vector<std::vector<CallRecord>>,
                                          std::vector<std::vector<CallRecord>>>;

        Iter() = default;
        Iter(Blocks* blocks, size_t block) : m_blocks(blocks), m_block(block) { settle(); }
        reference operator*() const { return (*m_blocks)[m_block][m_at]; }
        pointer operator->() const { return &**this; }
        Iter& operator++()
        {
            ++m_at;
            settle();
            return *this;
        }
        Iter operator++(int)
        {
            Iter before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iter& o) const { return m_block == o.m_block && m_at == o.m_at; }

    private:
        // Past the end of a block is the beginning of the next one that holds a call.
        void settle()
        {
            while (m_block < m_blocks->size() && m_at == (*m_blocks)[m_block].size()) {
                ++m_block;
                m_at = 0;
            }
        }
        Blocks* m_blocks = nullptr;
        size_t m_block = 0;
        size_t m_at = 0;
    };

public:
    using value_type = CallRecord;
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const CallRecord& operator[](size_t i) const;
    CallRecord& operator[](size_t i) { return const_cast<CallRecord&>(std::as_const(*this)[i]); }
    const_iterator begin() const { return {&m_blocks, 0}; }
    const_iterator end() const { return {&m_blocks, m_blocks.size()}; }
    iterator begin() { return {&m_blocks, 0}; }
    iterator end() { return {&m_blocks, m_blocks.size()}; }

    void push_back(const CallRecord& c);
    void reserve(size_t n);
    void append(std::vector<CallRecord> block);
    void append(CallList other);
    void resize(size_t n);

    // The blocks in order, for loops that want them whole.
    const std::vector<std::vector<CallRecord>>& blocks() const { return m_blocks; }

private:
    std::vector<std::vector<CallRecord>> m_blocks;
    std::vector<size_t> m_starts; // index of the first call of each block
    size_t m_size = 0;
};

struct CallLog
{
    CallList calls; // in file order
    std::vector<DamagedLine> damaged;
    QStringList names{QString()}; // connection names, first seen first
};

// Every row of the table after the header. A row whose date, times, units or
// amount do not convert is listed as damaged and left out of the calls.
CallLog readCallLog(const LogTable& table);

// The same straight from the file, read in parts that are converted beside
// the reading, so a large log is neither held whole nor waited for twice. Every
// line reads as LogTable reads it. nullopt when the file cannot be read.
inline constexpr qsizetype CallLogPartSize = qsizetype(256) << 10;
std::optional<CallLog> readCallLogFile(const QString& path, qsizetype partSize = CallLogPartSize);

// A whole-pfennig amount as the log writes it, "14,52", "-0,05".
QString centsText(int64_t cents);
