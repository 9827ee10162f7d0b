#include "store/ConnectionString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace dorvane {

namespace {

constexpr std::string_view kMask = "********";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// A scheme in capitals is still the URI the user meant, and its password still a password.
bool IsUri(std::string_view text)
{
    return StartsWithNoCase(text, "postgresql://") || StartsWithNoCase(text, "postgres://");
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

SplitConnection SplitUri(std::string_view text);

std::string Quoted(std::string_view value)
{
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// "key = value" pairs: a value is single-quoted (with \' and \\) or runs to the next blank.
// A dbname holding a whole connection string or URI is split as well (the connection takes
// it apart), and words without "=" after an unquoted password are the rest of a password
// typed with a blank: libpq would refuse such a string, and is given the password apart.
SplitConnection SplitKeywords(std::string_view text)
{
    SplitConnection split;
    bool afterUnquotedPassword = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const std::size_t keyStart = i;
        while (i < text.size() && text[i] != '=' && !IsBlank(text[i]))
            ++i;
        const std::string_view key = text.substr(keyStart, i - keyStart);
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        std::string value;
        bool hasValue = false, quoted = false;
        if (i < text.size() && text[i] == '=') {
            hasValue = true;
            ++i;
            while (i < text.size() && IsBlank(text[i]))
                ++i;
            quoted = i < text.size() && text[i] == '\'';
            if (quoted)
                ++i;
            while (i < text.size() && (quoted ? text[i] != '\'' : !IsBlank(text[i]))) {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                value += text[i++];
            }
            if (quoted && i < text.size())
                ++i;
        }
        if (key.empty()) {
            split.rest += text.substr(start, i - start);
        } else if (key == "password") {
            split.password = value;
            afterUnquotedPassword = !quoted;
            continue;
        } else if (!hasValue && afterUnquotedPassword) {
            // "password=my secret": the blank cut the password, and this word is the rest of it;
            // the blanks after it go with what follows
            split.password += " " + std::string(key);
            i = keyStart + key.size();
            continue;
        } else if (key == "dbname" && (IsUri(value) || value.find('=') != std::string::npos)) {
            const SplitConnection inner = SplitPassword(value);
            if (split.password.empty())
                split.password = inner.password;
            split.rest += text.substr(start, keyStart - start);
            split.rest += "dbname=" + Quoted(inner.rest);
        } else {
            split.rest += text.substr(start, i - start);
        }
        afterUnquotedPassword = false;
    }
    const auto first = split.rest.find_first_not_of(" \t\r\n");
    split.rest.erase(0, first == std::string::npos ? split.rest.size() : first);
    return split;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PercentEncoded(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

// postgresql://user:password@host/db?password=...: the password of the user part and of the
// query both go.
SplitConnection SplitUri(std::string_view text)
{
    SplitConnection split;
    std::string uri(text);
    const std::size_t authority = uri.find("://") + 3;
    const std::size_t authorityEnd = std::min(uri.find_first_of("/?", authority), uri.size());
    const std::size_t at = uri.rfind('@', authorityEnd);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = uri.find(':', authority);
        if (colon != std::string::npos && colon < at) {
            split.password = PercentDecoded(std::string_view(uri).substr(colon + 1, at - colon - 1));
            uri.erase(colon, at - colon);
        }
    }
    const std::size_t query = uri.find('?');
    if (query != std::string::npos) {
        std::string kept;
        std::size_t i = query + 1;
        while (i <= uri.size()) {
            const std::size_t end = std::min(uri.find('&', i), uri.size());
            const std::string_view pair = std::string_view(uri).substr(i, end - i);
            if (pair.starts_with("password="))
                split.password = PercentDecoded(pair.substr(9));
            else if (!pair.empty())
                kept += (kept.empty() ? "" : "&") + std::string(pair);
            i = end + 1;
        }
        uri.erase(query);
        if (!kept.empty())
            uri += "?" + kept;
    }
    split.rest = uri;
    return split;
}

} // namespace

bool IsConnectionUri(std::string_view connection)
{
    return IsUri(connection);
}

SplitConnection SplitPassword(std::string_view connection)
{
    return IsUri(connection) ? SplitUri(connection) : SplitKeywords(connection);
}

std::string JoinPassword(std::string_view rest, std::string_view password)
{
    std::string joined(rest);
    if (password.empty())
        return joined;
    if (IsUri(rest))
        return joined + (joined.find('?') == std::string::npos ? "?" : "&") + "password=" + PercentEncoded(password);
    return joined + (joined.empty() ? "" : " ") + "password=" + Quoted(password);
}

std::string MaskedConnectionString(std::string_view connection)
{
    const SplitConnection split = SplitPassword(connection);
    if (split.password.empty())
        return split.rest;
    if (IsUri(split.rest)) // the mask as it reads, not percent-encoded
        return split.rest + (split.rest.find('?') == std::string::npos ? "?" : "&") + "password=" + std::string(kMask);
    return JoinPassword(split.rest, kMask);
}

namespace {

// Letters, digits and the bytes of other scripts' characters: what a word continues with.
bool ContinuesWord(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte) || c == '_';
}

// Whether form stands whole at the message's position: there, and not inside a longer word.
bool StandsAt(std::string_view message, std::size_t at, std::string_view form)
{
    if (form.empty() || message.substr(at, form.size()) != form)
        return false;
    const std::size_t end = at + form.size();
    const bool joinedBefore = at > 0 && ContinuesWord(form.front()) && ContinuesWord(message[at - 1]);
    const bool joinedAfter =
        end < message.size() && ContinuesWord(form.back()) && ContinuesWord(message[end]);
    return !joinedBefore && !joinedAfter;
}

} // namespace

std::string WithoutPassword(std::string message, std::string_view connection)
{
    const std::string password = SplitPassword(connection).password;
    if (password.empty())
        return message;
    const std::string quoted = Quoted(password);
    std::vector<std::string> forms{password, quoted.substr(1, quoted.size() - 2), PercentEncoded(password)};
    // The longest first, where one holds another.
    std::sort(forms.begin(), forms.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string out;
    for (std::size_t at = 0; at < message.size();) {
        const auto found = std::find_if(forms.begin(), forms.end(),
                                        [&](const std::string& form) { return StandsAt(message, at, form); });
        if (found == forms.end()) {
            out += message[at++];
            continue;
        }
        out += kMask;
        at += found->size();
    }
    return out;
}

} // namespace dorvane
