#include "CrashStates.h"

#include <set>

#include <QDir>
#include <QTemporaryDir>

namespace crash {
namespace {

// More free operations than this in one prefix are not expanded into every
// subset; each one is then kept or lost on its own.
constexpr int kMaxFree = 14;

QByteArray serialize(const std::map<QString, QByteArray>& files)
{
    QByteArray out;
    for (const auto& [name, bytes] : files)
        out += name.toUtf8() + '\0' + QByteArray::number(bytes.size()) + '\0' + bytes + '\0';
    return out;
}

// Which of the first k operations a later sync among them makes durable.
std::vector<bool> durable(const std::vector<FileOp>& ops, size_t k)
{
    std::vector<bool> pinned(k, false);
    for (size_t i = 0; i < k; ++i) {
        const FileOp& op = ops[i];
        if (op.kind == FileOp::Kind::SyncFile || op.kind == FileOp::Kind::SyncDir) {
            pinned[i] = true;
            continue;
        }
        for (size_t j = i + 1; j < k && !pinned[i]; ++j) {
            const FileOp& s = ops[j];
            if (op.changesNames() && s.kind == FileOp::Kind::SyncDir) pinned[i] = true;
            if (op.changesData() && s.kind == FileOp::Kind::SyncFile && s.inode == op.inode) pinned[i] = true;
        }
    }
    return pinned;
}

QString describeState(const std::vector<FileOp>& ops, size_t k, const std::vector<bool>& kept)
{
    QStringList parts;
    for (size_t i = 0; i < k; ++i)
        parts << (kept[i] ? QString() : QStringLiteral("LOST ")) + ops[i].describe();
    return QStringLiteral("after %1 of %2 operations: %3").arg(k).arg(ops.size()).arg(parts.join(u"; "));
}

} // namespace

QByteArray folderContents(const QString& folder)
{
    return serialize(FolderState::capture(folder).contents());
}

Exploration explore(const QString& folder, const std::function<void()>& update, const Reader& reader)
{
    Exploration result;
    const FolderState before = FolderState::capture(folder);
    startRecording(folder);
    update();
    const std::vector<FileOp> ops = stopRecording();
    result.operations = int(ops.size());

    FolderState replayed = before;
    for (const FileOp& op : ops)
        replayed.apply(op);
    const FolderState after = FolderState::capture(folder);
    if (replayed.contents() != after.contents()) {
        result.unrecorded =
            QStringLiteral("the recorded operations do not lead to the folder the update left");
        return result;
    }

    const auto readState = [&reader](const FolderState& state) {
        QTemporaryDir scratch;
        if (!scratch.isValid() || !state.materialize(scratch.path())) return QByteArray("<not materialized>");
        return reader(scratch.path());
    };
    const QByteArray oldReading = readState(before);
    const QByteArray newReading = readState(after);

    std::set<QByteArray> seen, seenWhenDone;
    for (size_t k = 0; k <= ops.size(); ++k) {
        const std::vector<bool> pinned = durable(ops, k);
        std::vector<size_t> free;
        for (size_t i = 0; i < k; ++i)
            if (!pinned[i]) free.push_back(i);
        // Every subset of the free operations kept, or, for too many, each alone lost or kept.
        std::vector<std::vector<bool>> choices;
        if (free.size() <= size_t(kMaxFree)) {
            for (quint64 mask = 0; mask < (quint64(1) << free.size()); ++mask) {
                std::vector<bool> kept(k, true);
                for (size_t b = 0; b < free.size(); ++b)
                    kept[free[b]] = (mask >> b) & 1;
                choices.push_back(kept);
            }
        } else {
            for (size_t b = 0; b <= free.size(); ++b) {
                std::vector<bool> lostOne(k, true), keptOne(k, true);
                for (size_t c = 0; c < free.size(); ++c)
                    keptOne[free[c]] = c == b;
                if (b < free.size()) lostOne[free[b]] = false;
                choices.push_back(lostOne);
                choices.push_back(keptOne);
            }
        }
        for (const std::vector<bool>& kept : choices) {
            ++result.states;
            FolderState state = before;
            for (size_t i = 0; i < k; ++i)
                if (kept[i]) state.apply(ops[i]);
            // Once the update has returned, what it did must stay: a folder
            // met before and after that point is judged by both rules.
            const bool done = k == ops.size();
            const QByteArray folderKey = serialize(state.contents());
            const bool newFolder = seen.insert(folderKey).second;
            if (!seenWhenDone.insert((done ? "1" : "0") + folderKey).second) continue;
            if (!newFolder && !done) continue;
            const QByteArray reading = readState(state);
            if (reading != newReading && (done || reading != oldReading))
                result.failures << (done ? QStringLiteral("done, yet ") : QString()) +
                                       describeState(ops, k, kept);
        }
    }
    result.distinctStates = int(seen.size());
    return result;
}

} // namespace crash
