#pragma once
// The password inside a libpq connection string, kept apart so that it is never shown or
// written to a log: the settings page shows the rest and asks for the password in its own
// masked box. Both libpq forms are understood: "host=... password='x y'" and
// "postgresql://user:password@host/db?password=...".

#include <string>
#include <string_view>

namespace dorvane {

struct SplitConnection {
    std::string rest;     // the string as typed, less its password
    std::string password; // unquoted; empty when the string names none
};

SplitConnection SplitPassword(std::string_view connection);
// Whether the string is a URI (postgresql:// or postgres://, in any case).
bool IsConnectionUri(std::string_view connection);
// rest with the password added back in rest's own form; an empty password adds nothing.
std::string JoinPassword(std::string_view rest, std::string_view password);
// The string with its password, if any, shown as "********": what messages may show.
std::string MaskedConnectionString(std::string_view connection);

// The message with the connection's password, wherever it stands whole (bare, quoted and
// escaped as in a connection string, or percent-encoded as in a URI), shown as "********".
// Only the whole password is hidden, never its words or a part of a longer word, so that a
// short password leaves the rest of the message as it was.
std::string WithoutPassword(std::string message, std::string_view connection);

} // namespace dorvane
