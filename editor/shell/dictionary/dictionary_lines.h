// The two instruction dictionaries written from the engine's registry: one
// line per registered form (class, instruction, signature), with parameter
// names from a small table kept beside the generator or, for a form the
// table does not name, derived from its signature letters.
#ifndef ORBELIN_EDITOR_SHELL_DICTIONARY_DICTIONARY_LINES_H
#define ORBELIN_EDITOR_SHELL_DICTIONARY_DICTIONARY_LINES_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/status.h"
#include "engine/abi/engine_types.h"

namespace shell::dictionary {

// One form of an instruction as a class has it after the link pass.
struct RegisteredForm {
    std::string dottedName;  // class + "." + instruction, lower case
    std::string signature;   // the signature letters, as registered
    uint32_t resultType = 0;  // PqValueType; 0 for none
};

// Parameter names by (dotted name, signature).
using ParameterNames = std::map<std::pair<std::string, std::string>, std::vector<std::string>>;

// Reads the table: "dotted.name;signature;name,name,..." per line, "#"
// comment lines and blank lines skipped. A name count that differs from
// the signature's letters, or a name with a character the dictionaries use
// as punctuation, is an error naming the source and line.
base::Result<ParameterNames> ParseParameterNames(std::string_view text, std::string_view sourceName);

// "int", "float", "object", "text", "int var", ..., "label", numbered from
// 1 where a kind repeats ("float1", "float2").
std::vector<std::string> DerivedParameterNames(std::string_view signature);

// The names of a form: the table's when it has the form, else derived.
std::vector<std::string> NamesOf(const RegisteredForm& form, const ParameterNames& table);

// "integer", "float", "text", "object", or "" for no result.
std::string_view ResultTypeName(uint32_t resultType);

// The forms in order, each (dotted name, signature) once.
std::vector<RegisteredForm> WithoutRepeats(std::vector<RegisteredForm> forms);

// "DumpSamples.csv": a "0" header line, then "1;type;name;(p1,p2) " per form.
std::string MemberDictionaryText(const std::vector<RegisteredForm>& forms, const ParameterNames& table);
// "DumpSamples2.csv": a "0" header line, then "1;name;(p1,p2)" per form.
std::string ParameterDictionaryText(const std::vector<RegisteredForm>& forms, const ParameterNames& table);

}  // namespace shell::dictionary

#endif  // ORBELIN_EDITOR_SHELL_DICTIONARY_DICTIONARY_LINES_H
