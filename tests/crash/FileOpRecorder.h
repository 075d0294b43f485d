#pragma once

#include <sys/types.h>

#include <map>
#include <vector>

#include <QByteArray>
#include <QString>

// Records what the code under test does to the files of one folder, at the level
// of the system calls (this program stands in for the C library's open, write,
// fsync, rename, link, unlink and their relatives, and passes every call on).
// Files are known by their inode, so hard links and unnamed temporary files
// are followed as the file system follows them.
namespace crash {

struct FileOp
{
    enum class Kind
    {
        Create,   // name now stands for a new, empty inode
        Write,    // data at offset into inode
        Truncate, // inode cut or extended to length
        SyncFile, // inode's data is on the disk
        Rename,   // name moves to other, replacing what other named
        Link,     // other now names inode too
        Unlink,   // name is gone
        SyncDir   // every change of the folder's names is on the disk
    };
    Kind kind;
    ino_t inode = 0;
    QString name;
    QString other;
    qint64 offset = 0;
    qint64 length = 0;
    QByteArray data;

    bool changesNames() const
    {
        return kind == Kind::Create || kind == Kind::Rename || kind == Kind::Link || kind == Kind::Unlink;
    }
    bool changesData() const { return kind == Kind::Write || kind == Kind::Truncate; }
    QString describe() const;
};

// A folder as the file system holds it: names to inodes, inodes to bytes.
struct FolderState
{
    std::map<QString, ino_t> names;
    std::map<ino_t, QByteArray> data;

    // The folder as it is on disk now (regular files only).
    static FolderState capture(const QString& folder);
    // Applies an operation; one that refers to a name the state lacks is skipped
    // and false returned.
    bool apply(const FileOp& op);
    // Writes the files into an empty folder, links as links.
    bool materialize(const QString& folder) const;
    // Names and contents only, which is all a reader can tell apart.
    std::map<QString, QByteArray> contents() const;
};

// Starts recording the operations on files directly in folder (a path without
// the trailing separator); one recording at a time.
void startRecording(const QString& folder);
std::vector<FileOp> stopRecording();

} // namespace crash
