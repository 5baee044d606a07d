#pragma once

#include <QString>
#include <optional>

// How SQLite keeps a commit safe, chosen by where the database file lies.
// WAL lets readers and a writer work side by side, but it needs memory shared
// between the processes that open the file, which a network filesystem does
// not give: there the classic rollback journal (DELETE) is the safe one.
enum class JournalMode { Wal, Delete };

namespace JournalModes {

// The filesystem type (statfs f_type) of the directory holding `path`; nullopt when unknown.
std::optional<qint64> filesystemTypeOf(const QString &path);
// True for the network and user-space filesystems on which WAL is unsafe.
bool isNetworkFilesystem(qint64 filesystemType);
// WAL on a local filesystem, DELETE on a network one or when the type is unknown.
JournalMode forFilesystem(std::optional<qint64> filesystemType);
// The mode for a database file at `path`, by the place it lies in.
JournalMode forFile(const QString &path);

// "WAL" or "DELETE", as PRAGMA journal_mode takes it.
QString pragmaValue(JournalMode mode);

} // namespace JournalModes
