# cmake -DINPUT=<bridge-contract.json> -DOUTPUT=<bridge_contract.h> -P GenerateBridgeContract.cmake
# Turns the bridge contract (web/desktop/bridge-contract.json, shared with the client's typings)
# into the C++ command and event tables.
file(READ "${INPUT}" contract)
string(JSON global GET "${contract}" global)
string(JSON command_count LENGTH "${contract}" commands)
set(arg_tables "")
set(command_rows "")
math(EXPR last "${command_count} - 1")
foreach(i RANGE ${last})
  string(JSON name MEMBER "${contract}" commands ${i})
  string(JSON kind GET "${contract}" commands ${name} kind)
  string(JSON result GET "${contract}" commands ${name} result)
  string(JSON arg_count LENGTH "${contract}" commands ${name} args)
  set(rows "")
  if(arg_count GREATER 0)
    math(EXPR arg_last "${arg_count} - 1")
    foreach(j RANGE ${arg_last})
      string(JSON arg MEMBER "${contract}" commands ${name} args ${j})
      string(JSON type GET "${contract}" commands ${name} args ${arg})
      string(APPEND rows "    {\"${arg}\", \"${type}\"},\n")
    endforeach()
    string(APPEND arg_tables "inline constexpr ArgSpec kArgs_${name}[] = {\n${rows}};\n")
    set(span "kArgs_${name}")
  else()
    set(span "{}")
  endif()
  if(kind STREQUAL "facility")
    set(facility true)
  else()
    set(facility false)
  endif()
  string(APPEND command_rows "    {\"${name}\", ${facility}, ${span}, \"${result}\"},\n")
endforeach()
string(JSON event_count LENGTH "${contract}" events)
math(EXPR last "${event_count} - 1")
set(event_rows "")
foreach(i RANGE ${last})
  string(JSON name MEMBER "${contract}" events ${i})
  string(APPEND event_rows "    \"${name}\",\n")
endforeach()
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; edit that file.
#pragma once
#include <span>
#include <string_view>

#include \"bridge/contract_types.h\"

namespace lumeno::bridge {

inline constexpr std::string_view kHostGlobal = \"${global}\";

${arg_tables}
inline constexpr CommandSpec kCommands[] = {
${command_rows}};

inline constexpr std::string_view kEvents[] = {
${event_rows}};

}  // namespace lumeno::bridge
")
