// Statuses of the network-model database stand-in, shared by its engine, its module and its callers.
// 0 and the small positive values are normal outcomes; every negative value is an error and is
// reported to the task's error procedure before the call returns.
#pragma once

namespace vista {

enum Status : int {
  S_OKAY = 0,
  S_NOTFOUND = 2,   // no such key or record, end of a key, a record type or a set; not an owner or member
  S_DUPLICATE = 3,  // a unique key already holds the value; nothing was changed

  // Errors of the caller.
  S_BADDBN = -1,        // no open database of that number on the task
  S_BADTASK = -2,       // the task block was not opened with OPENTASK, or was closed
  S_BADRECORD = -3,     // not a record type of the dictionary
  S_BADSET = -5,        // not a set of the dictionary
  S_BADFIELD = -6,      // not a field of the dictionary
  S_NOTKEY = -7,        // the field is not a key
  S_NOCURRENT = -8,     // the task has no current record in that database
  S_NOOWNER = -9,       // the set has no current owner
  S_NOMEMBER = -10,     // the set has no current member
  S_BADADDRESS = -11,   // 0, an address never given out, or the address of a deleted record
  S_WRONGTYPE = -12,    // the record's type may not be the set's owner or member, or differs from the asked type
  S_CONNECTED = -14,    // CONNECT of a record that is already a member of the set
  S_NULLARG = -15,      // a null buffer, key or text
  S_BADMODE = -16,      // open mode other than "s" or "x"
  S_TOOMANYDBS = -17,   // the task already has 14 databases open
  S_ALREADYOPEN = -18,  // FIRSTOPEN on a task that has a database open
  S_BADFILE = -19,      // not a file of the dictionary
  S_BADPATH = -20,      // a path or name that is empty, too long or not a valid DOS path
  S_LINKED = -21,       // D_DELETE of a record that is still a member or owner in a set (use DISDEL)
  S_TASKOPEN = -25,     // OPENTASK on a block that is already an open task
  S_STALE = -26,        // the .DBD file changed under existing data: only INITIALIZE is allowed
  S_NOTRANSACTION = -27,  // TXCOMMIT or TXABORT without a TXBEGIN
  S_UNSUPPORTED = -50,  // a call this stand-in does not provide

  // System errors.
  S_NODICTIONARY = -900,  // the .DBD file cannot be opened or read
  S_BADDICTIONARY = -901, // the .DBD file is not a valid V3.00 dictionary
  S_DATAFILE = -902,      // the database file cannot be opened or created
  S_IO = -903,            // the database file could not be read or written
  S_NOMEMORY = -904,
  S_CORRUPT = -905,       // stored data does not match the dictionary
  S_FULL = -907,          // no more 32-bit database addresses
  S_LOCKED = -911,        // the database is held by another program or task in a conflicting mode
};

// A short English text for a status, as handed to the error procedure.
const char* status_text(int status);

}  // namespace vista
