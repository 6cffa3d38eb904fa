#pragma once

#include <string>

#include "progress/user_data.h"

// The record as JSON for support: the eight members in their declared order, one a line, map entries in
// stored order, null for a null or missing member. UserDataFromJson reads the same shape back (members may
// be absent, meaning null); on failure `error` says where and why.
std::string UserDataToJson(const UserData& record);
bool UserDataFromJson(const std::string& json, UserData& out, std::string& error);
