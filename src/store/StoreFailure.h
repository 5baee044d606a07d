#pragma once

// Why an operation of the store did not reach the file, in the few kinds a
// window tells its user apart.
enum class StoreFailure {
    None,
    Busy,       // another connection holds the file past the wait
    DiskFull,   // no room left on the disk
    ReadOnly,   // the file or its folder cannot be written
    DiskError,  // the disk failed to read or write
    RecordGone, // the record was removed elsewhere
    Closed,     // the database is closed
    Unreachable, // the connection to the database server is lost
    Other,
};
