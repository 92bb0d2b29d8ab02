/*
 * Walks a schema and a document together and collects a message for each rule the document breaks.
 * The public call starts at the schema's root; the walk then recurses into members, array items,
 * references and combined schemas, extending the JSON pointer as it goes down into the value.
 * Keywords that only ask whether a subschema fits run the same walk with a throwaway list. The
 * schema is held by value and not changed after construction, so one checker can serve many
 * documents.
 */
#pragma once
// A small JSON Schema checker for the keywords `nightward schema` writes (draft 2020-12):
// type, const, enum, properties, patternProperties, additionalProperties, required, items,
// minItems, maxItems, minimum, maximum, minLength, pattern, anyOf, allOf, not, if/then/else
// and local "$ref"s. A keyword it does not know fails the check, so the schema cannot grow a
// keyword these tests would silently ignore.

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nw::test {

class SchemaCheck {
public:
    explicit SchemaCheck(nlohmann::json root) : root_(std::move(root)) {}

    // Every place `doc` breaks the schema, as "<JSON pointer>: <what>".
    std::vector<std::string> problems(const nlohmann::json& doc) const {
        std::vector<std::string> out;
        check(root_, doc, "", out);
        return out;
    }

private:
    using json = nlohmann::json;

    // Drops the "#" and uses the rest as a JSON pointer into root_: "#/$defs/id" looks up
    // "/$defs/id". The result refers into root_ and is not a copy. A pointer that leads nowhere
    // makes at() throw.
    const json& resolve(const std::string& ref) const {
        static const json nothing;
        if (!ref.starts_with("#/")) return nothing;
        return root_.at(json::json_pointer(ref.substr(1)));
    }

    static bool is_type(const json& v, const std::string& type) {
        if (type == "object") return v.is_object();
        if (type == "array") return v.is_array();
        if (type == "string") return v.is_string();
        if (type == "boolean") return v.is_boolean();
        if (type == "null") return v.is_null();
        if (type == "number") return v.is_number();
        // A float with no fractional part counts as an integer: 2.0 survives the round trip
        // through long long, 2.5 comes back as 2 and does not.
        if (type == "integer")
            return v.is_number_integer() || (v.is_number_float() && v.get<double>() == static_cast<double>(static_cast<long long>(v.get<double>())));
        return false;
    }

    // Asks whether v fits, without reporting why not. A failed choice under anyOf, not or if is no
    // problem in itself, so its messages are dropped here.
    bool valid(const json& schema, const json& v) const {
        std::vector<std::string> ignored;
        check(schema, v, "", ignored);
        return ignored.empty();
    }

    // Appends to out and never stops at the first problem. A keyword meant for another kind of
    // value is passed over, as minimum is on a string; only type complains about the kind.
    void check(const json& schema, const json& v, const std::string& at, std::vector<std::string>& out) const {
        if (schema.is_boolean()) {
            if (!schema.get<bool>()) out.push_back(at + ": not allowed");
            return;
        }
        // nlohmann::json keeps object keys sorted, so problems come out in alphabetical order of
        // keyword and not in the order the schema was written. Tests that look at the first
        // problem depend on this.
        for (const auto& [key, rule] : schema.items()) {
            if (key == "$schema" || key == "title" || key == "description") continue;
            if (key == "$ref") {
                // The target is checked at the same place in the document, and the loop goes on to
                // apply the keywords beside the reference.
                check(resolve(rule.get<std::string>()), v, at, out);
            } else if (key == "$defs" || key == "then" || key == "else") {
                // These hold schemas for other keywords to use: $defs through $ref, then and else
                // through if. Applying them here would enforce both branches at once.
                continue;
            } else if (key == "type") {
                bool any = false;
                // type may be one name or a list of names; a single name is wrapped in an array so
                // that one loop serves both.
                for (const json& t : rule.is_array() ? rule : json::array({rule})) any = any || is_type(v, t);
                if (!any) out.push_back(at + ": expected " + rule.dump() + ", got " + v.dump());
            } else if (key == "const") {
                if (v != rule) out.push_back(at + ": expected " + rule.dump());
            } else if (key == "enum") {
                if (std::find(rule.begin(), rule.end(), v) == rule.end()) out.push_back(at + ": " + v.dump() + " is not one of the values");
            } else if (key == "properties" || key == "patternProperties" || key == "additionalProperties") {
                // The three keywords are worked out together when the loop reaches properties,
                // because whether a name is additional depends on the other two.
                if (!v.is_object() || key != "properties") continue;
                for (const auto& [name, value] : v.items()) {
                    const std::string here = at + "/" + name;
                    // A name listed under properties is checked against that entry alone; patterns
                    // and additionalProperties are for the names left over.
                    if (rule.contains(name)) {
                        check(rule[name], value, here, out);
                        continue;
                    }
                    bool matched = false;
                    if (schema.contains("patternProperties"))
                        for (const auto& [pattern, sub] : schema["patternProperties"].items())
                            if (std::regex_search(name, std::regex(pattern))) {
                                // There is no break, so a name that fits several patterns must
                                // satisfy the schema of each.
                                matched = true;
                                check(sub, value, here, out);
                            }
                    // With additionalProperties set to false, the boolean case at the top of check
                    // reports the extra member under its own pointer, as in "/scenes: not
                    // allowed".
                    if (!matched && schema.contains("additionalProperties")) check(schema["additionalProperties"], value, here, out);
                }
            } else if (key == "required") {
                if (!v.is_object()) continue;
                for (const json& name : rule)
                    if (!v.contains(name.get<std::string>())) out.push_back(at + ": missing " + name.get<std::string>());
            } else if (key == "items") {
                if (!v.is_array()) continue;
                for (size_t i = 0; i < v.size(); ++i) check(rule, v[i], at + "/" + std::to_string(i), out);
            } else if (key == "minItems" || key == "maxItems") {
                if (!v.is_array()) continue;
                const size_t n = rule.get<size_t>();
                // Both limits are inclusive: with minItems 1, one item passes and an empty array
                // does not.
                if (key == "minItems" ? v.size() < n : v.size() > n) out.push_back(at + ": wrong number of items");
            } else if (key == "minimum" || key == "maximum") {
                if (!v.is_number()) continue;
                const double n = rule.get<double>();
                if (key == "minimum" ? v.get<double>() < n : v.get<double>() > n) out.push_back(at + ": out of range");
            } else if (key == "minLength") {
                if (v.is_string() && v.get<std::string>().size() < rule.get<size_t>()) out.push_back(at + ": too short");
            } else if (key == "pattern") {
                if (v.is_string() && !std::regex_search(v.get<std::string>(), std::regex(rule.get<std::string>())))
                    out.push_back(at + ": does not match " + rule.get<std::string>());
            } else if (key == "anyOf") {
                bool any = false;
                for (const json& sub : rule) any = any || valid(sub, v);
                if (!any) out.push_back(at + ": matches none of the choices");
            } else if (key == "allOf") {
                // The parts report straight into out, so the reader sees which rule inside allOf
                // failed.
                for (const json& sub : rule) check(sub, v, at, out);
            } else if (key == "not") {
                if (valid(rule, v)) out.push_back(at + ": matches what is not allowed");
            } else if (key == "if") {
                // The condition only picks the branch and reports nothing itself; a missing branch
                // means there is nothing more to check.
                const char* branch = valid(rule, v) ? "then" : "else";
                if (schema.contains(branch)) check(schema[branch], v, at, out);
            } else {
                out.push_back(at + ": the checker does not know the keyword " + key);
            }
        }
    }

    json root_;
};

}  // namespace nw::test
