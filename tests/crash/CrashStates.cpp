/*
 * Runs an update on a real folder while its file operations are recorded, then rebuilds the
 * folders a power cut could leave and has a reader judge each one. explore captures the folder
 * first; each state starts from that copy and replays a choice of the operations in their recorded
 * order. durable tells which operations a sync has fixed, and the others are varied. A reading
 * must equal that of the old or the new folder, and after the last operation only that of the new
 * one. Readers work on scratch copies, so they may change files, but their result must not contain
 * the folder's path.
 */
#include "CrashStates.h"

#include <algorithm>
#include <set>

#include <QDir>
#include <QTemporaryDir>

namespace crash {
namespace {

// More combinations than 2 to this power in one prefix are not all built;
// each free operation is then varied on its own.
constexpr int kMaxFree = 14;

// What became of an operation not yet made durable.
enum class Fate
{
    // The order matters: explore casts numbers to Fate, 0 and 1 for any free operation and 2 only
    // for writes that can be torn. Torn must stay last.
    Lost,
    Kept,
    Torn // a write of which only the first half reached the disk
};

// The size before the bytes keeps two folders from giving the same key even if a file contains
// zero bytes. The map is sorted by name, so equal folders give equal keys.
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
    // For a write, a sync of the same inode and a name change, k = 3 pins the first two and leaves
    // the name change free. Only a folder sync among the first k operations pins that as well.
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

QString describeState(const std::vector<FileOp>& ops, size_t k, const std::vector<Fate>& fate)
{
    QStringList parts;
    for (size_t i = 0; i < k; ++i)
        parts << (fate[i] == Fate::Lost   ? QStringLiteral("LOST ")
                  : fate[i] == Fate::Torn ? QStringLiteral("TORN ")
                                          : QString()) +
                     ops[i].describe();
    // The descriptions are inserted last, so a percent sign in a file name is not taken for a
    // placeholder.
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
    // Replaying everything must give the real result. Otherwise the recording missed something,
    // and states built from it would mean nothing.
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
    // k is the number of operations issued before the cut: 0 leaves the old folder, ops.size()
    // means the update has returned.
    for (size_t k = 0; k <= ops.size(); ++k) {
        const std::vector<bool> pinned = durable(ops, k);
        std::vector<size_t> free;
        for (size_t i = 0; i < k; ++i)
            if (!pinned[i]) free.push_back(i);
        // Each free operation lost or kept; a free write also torn, its
        // first half on the disk. Every combination, or for too many, each
        // operation varied alone.
        std::vector<int> ways;
        quint64 combinations = 1;
        for (const size_t i : free) {
            // Half of a one-byte write is zero bytes, so tearing is tried only from two bytes up.
            ways.push_back(ops[i].kind == FileOp::Kind::Write && ops[i].length > 1 ? 3 : 2);
            // The cap keeps the product from overflowing and is far above the limit tested below,
            // so a capped count still takes the second branch.
            combinations = std::min<quint64>(combinations * quint64(ways.back()), quint64(1) << 40);
        }
        std::vector<std::vector<Fate>> choices;
        if (combinations <= (quint64(1) << kMaxFree)) {
            for (quint64 n = 0; n < combinations; ++n) {
                std::vector<Fate> fate(k, Fate::Kept);
                quint64 rest = n;
                for (size_t b = 0; b < free.size(); ++b) {
                    // n is read as a number with a different base for each digit. With ways 2 and
                    // 3, n = 5 gives 5 % 2 = 1, Kept, then 2 % 3 = 2, Torn; n from 0 to 5 covers
                    // all six pairs.
                    fate[free[b]] = Fate(rest % quint64(ways[b]));
                    rest /= quint64(ways[b]);
                }
                choices.push_back(fate);
            }
        } else {
            choices.push_back(std::vector<Fate>(k, Fate::Kept));
            for (size_t b = 0; b < free.size(); ++b)
                for (int w = 0; w < ways[b]; ++w) {
                    // Each fate is tried twice, with the other free operations all kept and all
                    // lost. Twenty free operations with two fates each give 1 + 20 * 2 * 2 = 81
                    // choices instead of 1048576.
                    std::vector<Fate> alone(k, Fate::Kept), others(k, Fate::Kept);
                    alone[free[b]] = Fate(w);
                    for (size_t c = 0; c < free.size(); ++c)
                        if (c != b) others[free[c]] = Fate::Lost;
                    others[free[b]] = Fate(w);
                    choices.push_back(alone);
                    choices.push_back(others);
                }
        }
        for (const std::vector<Fate>& fate : choices) {
            ++result.states;
            FolderState state = before;
            for (size_t i = 0; i < k; ++i) {
                if (fate[i] == Fate::Kept) state.apply(ops[i]);
                if (fate[i] != Fate::Torn) continue;
                FileOp half = ops[i];
                half.length /= 2;
                // Data and length are cut together so that they still agree: 7 bytes become 3.
                half.data.truncate(half.length);
                state.apply(half);
            }
            // Once the update has returned, what it did must stay: a folder
            // met before and after that point is judged by both rules.
            const bool done = k == ops.size();
            const QByteArray folderKey = serialize(state.contents());
            const bool newFolder = seen.insert(folderKey).second;
            // The leading digit lets the same folder be judged once before the end and once after
            // it. The old folder passes at k = 0 but fails if it is still there when the update is
            // done.
            if (!seenWhenDone.insert((done ? "1" : "0") + folderKey).second) continue;
            if (!newFolder && !done) continue;
            const QByteArray reading = readState(state);
            if (reading != newReading && (done || reading != oldReading))
                result.failures << (done ? QStringLiteral("done, yet ") : QString()) +
                                       describeState(ops, k, fate);
        }
    }
    result.distinctStates = int(seen.size());
    return result;
}

} // namespace crash
