// What the community references make of the simulated chassis (sim/snmpagent/tables/chassis.tbl and
// its snmpsim recording): each VCN code's community. Types 3..15 give their codes by the type table;
// the repeaters and the unknown component theirs by slot and backplane connection: backplane 3 gives
// channel SA (6), 2 channel C (5), 1 channel B (4), a repeater in no slot channel A (3), an unknown
// component whose slot has no connection no management (14). Codes 15 and 20 are none's.
#pragma once

#include <map>
#include <string>

#include <windows.h>

inline const std::map<WORD, std::string> CHASSIS_COMMUNITIES = {
    {1, "c4-su"},   {2, "c7-rw"},   {3, "c16-ro"},  {4, "c18-ro"},  {5, "c2-su"},   {6, "c1-su"},
    {7, "c11-ro"},  {8, "c9-rw"},   {9, "c10-rw"},  {10, "c8-rw"},  {11, "c3-su"},  {12, "c15-ro"},
    {13, "c12-ro"}, {14, "c17-ro"}, {16, "c6-rw"},  {17, "c14-ro"}, {18, "c13-ro"}, {19, "c5-su"},
};
