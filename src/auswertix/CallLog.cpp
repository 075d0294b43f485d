#include "CallLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QThread>

#include "log/LogLine.h"
#include "platform/Formats.h"

namespace {

inline unsigned digit(const char* p, int i)
{
    return unsigned(static_cast<unsigned char>(p[i])) - unsigned('0');
}

// "dd.mm.yyyy" as the writer writes it.
inline bool quickDate(const char* p, int32_t* julianDay)
{
    if (p[2] != '.' || p[5] != '.') return false;
    const unsigned d1 = digit(p, 0), d2 = digit(p, 1), m1 = digit(p, 3), m2 = digit(p, 4), y1 = digit(p, 6),
                   y2 = digit(p, 7), y3 = digit(p, 8), y4 = digit(p, 9);
    if (std::max({d1, d2, m1, m2, y1, y2, y3, y4}) > 9) return false;
    const QDate date(int(y1 * 1000 + y2 * 100 + y3 * 10 + y4), int(m1 * 10 + m2), int(d1 * 10 + d2));
    if (!date.isValid()) return false;
    *julianDay = int32_t(date.toJulianDay());
    return true;
}

// "hh:mm:ss" as the writer writes it.
inline bool quickTime(const char* p, int32_t* seconds)
{
    if (p[2] != ':' || p[5] != ':') return false;
    const unsigned h1 = digit(p, 0), h2 = digit(p, 1), m1 = digit(p, 3), m2 = digit(p, 4), s1 = digit(p, 6),
                   s2 = digit(p, 7);
    if (std::max({h1, h2, m1, m2, s1, s2}) > 9) return false; // an OR of digits can pass 9
    const unsigned h = h1 * 10 + h2, m = m1 * 10 + m2, s = s1 * 10 + s2;
    if (h > 23 || m > 59 || s > 59) return false;
    *seconds = int32_t(h * 3600 + m * 60 + s);
    return true;
}

// Date, start, zone and tariff of a line of the writer's form.
// The calls of one day follow each other, so the day of the last line is kept.
struct LastDay
{
    char text[10] = {};
    int32_t julianDay = 0;
};

inline bool quickStart(QByteArrayView line, CallRecord* r, LastDay& last)
{
    if (line.size() < LogColumns[FieldT].first) return false;
    const char* p = line.data();
    const char* datum = p + LogColumns[FieldDatum].first - 1;
    if (std::memcmp(datum, last.text, sizeof last.text) == 0) {
        r->julianDay = last.julianDay;
    } else {
        if (!quickDate(datum, &r->julianDay)) return false;
        std::memcpy(last.text, datum, sizeof last.text);
        last.julianDay = r->julianDay;
    }
    if (!quickTime(p + LogColumns[FieldLogin].first - 1, &r->login)) return false;
    r->zone = p[LogColumns[FieldZ].first - 1];
    r->tariff = p[LogColumns[FieldT].first - 1];
    return true;
}

// An amount in whole pfennigs, rounded half away from zero as llround rounds;
// nullopt for what no six columns of digits can hold (an exponent, "inf").
inline std::optional<int32_t> wholeCents(double amount)
{
    const double c = amount * 100.0;
    if (!(std::fabs(c) <= 1e9)) return std::nullopt;
    auto whole = int32_t(c); // towards zero; the rest is exact at this size
    const double rest = c - whole;
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

QString damagedReason(const char* field, QStringView text)
{
    return QStringLiteral("%1 \"%2\" ist ungültig")
        .arg(QString::fromLatin1(field), text.trimmed().toString());
}

} // namespace

CallLog readCallLog(const LogTable& table)
{
    CallLog log;
    const int rows = table.rowCount();
    std::vector<CallRecord> calls;
    calls.reserve(size_t(std::max(rows - 1, 0)));
    QHash<QString, int> nameIndex;
    nameIndex.insert(QString(), 0);
    LogTable::FieldBuffer buffer;
    QHash<QByteArray, int> byBytes;
    LastDay lastDay;
    std::array<std::pair<QByteArray, int>, 8> recentNames;
    size_t nextRecent = 0;
    const auto nameNumber = [&](const QString& name) {
        int index = nameIndex.value(name, -1);
        if (index < 0) {
            index = int(log.names.size());
            nameIndex.insert(name, index);
            log.names.append(name);
        }
        return index;
    };
    for (int row = 1; row < rows; ++row) {
        CallRecord r;
        r.line = row + 1;
        const std::optional<QByteArrayView> ascii = table.asciiRow(row);
        logquick::Figures quick;
        if (ascii && logquick::quickFields(*ascii, &quick)) {
            // Up to two decimals the rounding of amount() times 100 gives the
            // pfennigs written; six columns of digits fit.
            static constexpr int kScale[] = {100, 10, 1};
            r.cents = quick.amountDecimals <= 2
                          ? int32_t(quick.amountDigits * kScale[quick.amountDecimals])
                          : *wholeCents(logquick::amount(quick.amountDigits, quick.amountDecimals));
            r.seconds = quick.seconds;
            r.units = int16_t(quick.units); // three columns
        } else {
            std::variant<EntryFigures, ConversionError> figures = entryFigures(table, row);
            if (auto* e = std::get_if<ConversionError>(&figures)) {
                log.damaged.push_back({r.line, std::move(e->message)});
                continue;
            }
            const EntryFigures& f = std::get<EntryFigures>(figures);
            const std::optional<int32_t> cents = wholeCents(f.cost);
            if (!cents) {
                log.damaged.push_back({r.line, damagedReason("DM", table.field(row, FieldDM, buffer))});
                continue;
            }
            r.cents = *cents;
            r.seconds = f.seconds;
            r.units = int16_t(f.units); // three columns
        }
        // The writer's form, read straight from the bytes; anything else is for
        // the general parsers.
        if (!ascii || !quickStart(*ascii, &r, lastDay)) {
            const QStringView datum = table.field(row, FieldDatum, buffer);
            const std::optional<QDate> date = fmt::parseDate(datum, 2000);
            if (!date || datum.trimmed().size() != 10) {
                log.damaged.push_back({r.line, damagedReason("Datum", datum)});
                continue;
            }
            r.julianDay = int32_t(date->toJulianDay());
            const QStringView login = table.field(row, FieldLogin, buffer);
            const std::optional<int> loginSeconds = fmt::parseTimeSeconds(login);
            if (!loginSeconds) {
                log.damaged.push_back({r.line, damagedReason("Login", login)});
                continue;
            }
            r.login = *loginSeconds;
            const QStringView z = table.field(row, FieldZ, buffer);
            r.zone = z.isEmpty() ? 0 : char(z.front().toLatin1());
            const QStringView t = table.field(row, FieldT, buffer);
            r.tariff = t.isEmpty() ? 0 : char(t.front().toLatin1());
        }

        // The connection name: everything after its blank, as far as the line goes.
        // Its bytes decide how it reads (the fields before it are ASCII), so names
        // are looked up by their bytes and decoded once.
        const int nameStart = LogColumns[FieldVerbindung].first - 1;
        if (!ascii) {
            r.name = nameNumber(table.line(row).mid(nameStart));
        } else if (ascii->size() > nameStart) {
            const QByteArrayView bytes = ascii->sliced(nameStart);
            // A log names few connections: the recent ones are compared first.
            const auto recent = std::find_if(recentNames.begin(), recentNames.end(),
                                             [&](const auto& n) { return QByteArrayView(n.first) == bytes; });
            if (recent != recentNames.end()) {
                r.name = recent->second;
            } else {
                const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
                const auto known = byBytes.constFind(key);
                if (known != byBytes.cend()) {
                    r.name = *known;
                } else {
                    r.name = nameNumber(table.line(row).mid(nameStart));
                    byBytes.insert(bytes.toByteArray(), r.name);
                }
                recentNames[nextRecent] = {bytes.toByteArray(), r.name};
                nextRecent = (nextRecent + 1) % recentNames.size();
            }
        }
        calls.push_back(r);
    }
    log.calls.append(std::move(calls));
    return log;
}

QString centsText(int64_t cents)
{
    const int64_t a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

const CallRecord& CallList::operator[](size_t i) const
{
    // The last block that begins at or before i; an empty block shares its
    // start with the next and is passed over.
    const size_t b = size_t(std::upper_bound(m_starts.begin(), m_starts.end(), i) - m_starts.begin()) - 1;
    return m_blocks[b][i - m_starts[b]];
}

void CallList::push_back(const CallRecord& c)
{
    if (m_blocks.empty()) append(std::vector<CallRecord>());
    m_blocks.back().push_back(c);
    ++m_size;
}

void CallList::reserve(size_t n)
{
    if (n <= m_size) return;
    if (m_blocks.empty()) append(std::vector<CallRecord>());
    m_blocks.back().reserve(m_blocks.back().size() + (n - m_size));
}

void CallList::append(std::vector<CallRecord> block)
{
    m_starts.push_back(m_size);
    m_size += block.size();
    m_blocks.push_back(std::move(block));
}

void CallList::append(CallList other)
{
    for (std::vector<CallRecord>& block : other.m_blocks)
        append(std::move(block));
}

void CallList::resize(size_t n)
{
    if (n >= m_size) {
        if (m_blocks.empty()) append(std::vector<CallRecord>());
        m_blocks.back().resize(m_blocks.back().size() + (n - m_size));
        m_size = n;
        return;
    }
    while (!m_blocks.empty() && m_starts.back() >= n && m_starts.back() > 0) {
        m_blocks.pop_back();
        m_starts.pop_back();
    }
    if (!m_blocks.empty()) m_blocks.back().resize(n - m_starts.back());
    m_size = n;
}

namespace {

// Where a part of the file may end: after its last LF, or after a lone CR that
// is not the part's last byte (its LF may follow in the next part). 0 for none.
qsizetype lastLineEnd(const char* p, qsizetype size)
{
    for (qsizetype i = size; i > 0; --i) {
        if (p[i - 1] == '\n') return i;
        if (p[i - 1] == '\r' && i < size) return i;
    }
    return 0;
}

// The parts of a file read by one reader and converted by a few workers. Each
// part after the first begins with the last line of the part before, so its
// first row, skipped like the header, is a line already read. The parts are
// numbered into the whole in file order: a part takes its first line number
// and its names' numbers when the part before it has taken its own.
class PartReader
{
public:
    explicit PartReader(int workers)
    {
        for (int i = 0; i < 2 * workers + 2; ++i)
            m_spare.emplace_back();
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    // A buffer to read the next part into, once one is free.
    QByteArray takeBuffer()
    {
        std::unique_lock lock(m_mutex);
        m_bufferFree.wait(lock, [this] { return !m_spare.empty(); });
        QByteArray b = std::move(m_spare.back());
        m_spare.pop_back();
        return b;
    }

    void giveBack(QByteArray buffer)
    {
        std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(buffer));
    }

    // The part is the first size bytes of buffer.
    void submit(QByteArray buffer, qsizetype size, bool last)
    {
        std::unique_lock lock(m_mutex);
        m_results.emplace_back();
        m_queue.push_back({int(m_results.size()) - 1, std::move(buffer), size, last});
        if (m_threads.empty()) {
            Job job = nextJob();
            lock.unlock();
            run(std::move(job));
        } else {
            m_jobReady.notify_one();
        }
    }

    // Waits for every part and puts them together.
    CallLog finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_jobReady.notify_all();
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
        CallLog log;
        log.names = std::move(m_names);
        for (Result& part : m_results) {
            log.calls.append(std::move(part.log.calls));
            for (DamagedLine& d : part.log.damaged)
                log.damaged.push_back(std::move(d));
        }
        return log;
    }

    ~PartReader()
    {
        if (!m_threads.empty()) finish();
    }

private:
    struct Job
    {
        int index;
        QByteArray buffer;
        qsizetype size;
        bool last;
    };

    // The next job, with the mutex held.
    Job nextJob()
    {
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        return job;
    }

    void work()
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_jobReady.wait(lock, [this] { return !m_queue.empty() || m_closed; });
            if (m_queue.empty()) return;
            Job job = nextJob();
            lock.unlock();
            run(std::move(job));
        }
    }

    struct Result
    {
        CallLog log;
        int rows = 0;
        bool read = false;
    };

    void run(Job job)
    {
        Result done;
        {
            const LogTable table =
                LogTable::fromBytes(QByteArray::fromRawData(job.buffer.constData(), job.size), job.last);
            done.log = readCallLog(table);
            done.rows = table.rowCount();
            done.read = true;
        }
        // The parts read so far in an unbroken run from the first are numbered
        // into the whole by whoever completes the run; nobody waits for a turn.
        struct Numbering
        {
            Result* part;
            int offset;
            std::vector<int> names;
        };
        std::vector<Numbering> numberings;
        {
            std::lock_guard lock(m_mutex);
            m_spare.push_back(std::move(job.buffer));
            m_bufferFree.notify_one();
            m_results[size_t(job.index)] = std::move(done);
            for (; m_numbered < m_results.size() && m_results[m_numbered].read; ++m_numbered) {
                Result& r = m_results[m_numbered];
                Numbering n{&r, m_lineOfFirstRow - 1, {}};
                for (const QString& name : std::as_const(r.log.names)) {
                    auto it = m_nameIndex.constFind(name);
                    if (it == m_nameIndex.cend()) {
                        it = m_nameIndex.insert(name, int(m_names.size()));
                        m_names.append(name);
                    }
                    n.names.push_back(*it);
                }
                m_lineOfFirstRow += std::max(r.rows - 1, 0);
                numberings.push_back(std::move(n));
            }
        }
        // A part's results are no longer touched by others once it is numbered.
        for (const Numbering& n : numberings) {
            bool sameNames = true;
            for (size_t i = 0; i < n.names.size(); ++i)
                sameNames = sameNames && n.names[i] == int(i);
            for (CallRecord& c : n.part->log.calls) {
                c.line += n.offset;
                if (!sameNames) c.name = n.names[size_t(c.name)];
            }
            for (DamagedLine& d : n.part->log.damaged)
                d.line += n.offset;
            n.part->log.names.clear();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_jobReady;   // for the workers
    std::condition_variable m_bufferFree; // for the reader
    std::vector<QByteArray> m_spare;
    std::deque<Job> m_queue;
    std::deque<Result> m_results; // a reference to one stays valid as more are added
    std::vector<std::thread> m_threads;
    bool m_closed = false;
    size_t m_numbered = 0;    // parts numbered into the whole
    int m_lineOfFirstRow = 1; // file line of the next part's first row
    QHash<QString, int> m_nameIndex{{QString(), 0}};
    QStringList m_names{QString()};
};

} // namespace

std::optional<CallLog> readCallLogFile(const QString& path, qsizetype partSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Workers only where there is more than one part; the reader itself mostly waits.
    const int workers = file.size() > partSize ? std::clamp(QThread::idealThreadCount(), 1, 4) : 0;
    PartReader reader(workers);
    QByteArray carry; // the last line of the part before, and what follows it
    bool failed = false;
    for (bool end = false; !end;) {
        QByteArray buffer = reader.takeBuffer();
        buffer.resize(std::max(partSize, carry.size() * 2));
        std::memcpy(buffer.data(), carry.constData(), size_t(carry.size()));
        const qint64 got = file.read(buffer.data() + carry.size(), buffer.size() - carry.size());
        if (got < 0) {
            failed = true;
            break;
        }
        const qsizetype size = carry.size() + qsizetype(got);
        end = got == 0 || file.atEnd();
        const qsizetype cut = end ? size : lastLineEnd(buffer.constData(), size);
        if (!end && cut == 0) {
            // A line longer than the part: read on with it.
            carry = buffer.left(size);
            reader.giveBack(std::move(buffer));
            continue;
        }
        // The next part starts with this part's last complete line.
        if (!end) {
            const qsizetype lastLine = lastLineEnd(buffer.constData(), cut - 1);
            carry = buffer.mid(lastLine, size - lastLine);
        }
        reader.submit(std::move(buffer), cut, end);
    }
    CallLog log = reader.finish();
    if (failed || file.error() != QFileDevice::NoError) return std::nullopt;
    return log;
}
