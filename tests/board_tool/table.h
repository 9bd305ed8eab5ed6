#pragma once

// A table is a record class seen by the names of its fields. To offer one, derive from it, give that a
// constructor from a Scope and a Named() whose first field is the key, and define an Offer for it.

#include "records/config/config.h"
#include "records/support/text.h"

#include <functional>
#include <map>
#include <optional>

// Where a table lies: in the board's configuration, and for some tables in a line, an area, a user or a menu.
struct Scope {
    const TConfig& Config;
    std::string_view Name;

    std::string System() const { return Config.SystemDirectory(); }
};

struct Field {
    std::string_view Name;
    std::function<void(std::string_view)> Set;
    std::function<std::string()> Json;
};
using FieldList = std::vector<Field>;

// The values for one record, by field name.
using Values = std::vector<std::pair<std::string_view, std::string_view>>;

struct Request {
    std::string_view Verb;
    std::string_view Key; // of the record to set or delete
    std::vector<Values> Records;
};

std::string JsonString(std::string_view text);
// False, with a complaint, for a name that is no field.
bool Assign(const FieldList& fields, const Values& values);
void PrintRecord(const FieldList& fields);

template <typename T>
void FromText(T& field, std::string_view text)
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        field = static_cast<T>(LeadingNumber(text));
    else if constexpr (std::is_convertible_v<T, std::string_view>)
        field = text;
    else
        field = static_cast<decltype(field.Value())>(LeadingNumber(text));
}

template <typename T>
std::string ToJson(const T& field)
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return std::to_string(static_cast<int64_t>(field));
    else if constexpr (std::is_convertible_v<T, std::string_view>)
        return JsonString(field);
    else
        return ToJson(field.Value());
}

// A text of several lines.
void FromText(TCollection<std::string>& lines, std::string_view text);
std::string ToJson(const TCollection<std::string>& lines);

template <typename T>
Field Bind(std::string_view name, T& member)
{
    return {name, [&member](std::string_view text) { FromText(member, text); }, [&member] { return ToJson(member); }};
}

FieldList BindAll(std::string_view names, auto&... members)
{
    return {Bind(NextWord(names, ", "), members)...};
}

#define FIELDS(...) BindAll(#__VA_ARGS__, __VA_ARGS__)

// An operation without a result cannot fail.
bool Succeeds(const auto& operation)
{
    if constexpr (std::is_void_v<decltype(operation())>)
        return operation(), true;
    else
        return operation();
}

bool Change(auto& table, const FieldList& fields, const Request& request)
{
    if (request.Verb == "add") {
        return std::ranges::all_of(request.Records, [&](const Values& values) {
            table.New();
            return Assign(fields, values) && Succeeds([&] { return table.Add(); });
        });
    }
    bool found = table.First();
    while (found && !EqualsNoCase(Trim(fields.front().Json(), "\""), Trim(JsonString(request.Key), "\"")))
        found = table.Next();
    if (request.Verb == "set")
        return found && Assign(fields, request.Records.front()) && Succeeds([&] { return table.Update(); });
    // What Delete returns differs from class to class.
    std::ignore = found && Succeeds([&] { return table.Delete(); });
    return found && request.Verb == "delete";
}

template <typename Table>
bool Serve(const Scope& scope, const Request& request)
{
    Table table(scope);
    const FieldList fields = table.Named();
    if (request.Verb == "list") {
        for (bool more = table.First(); more; more = table.Next())
            PrintRecord(fields);
        return true;
    }
    if constexpr (requires { table.Save(); })
        return Change(table, fields, request) && table.Save();
    else
        return Change(table, fields, request);
}

// Makes a table known by its name.
struct Offer {
    using Server = bool (*)(const Scope&, const Request&);
    static std::map<std::string_view, Server>& All();

    Offer(std::string_view name, Server server) { All()[name] = server; }
};
