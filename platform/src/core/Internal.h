#pragma once
// What the core's files share with each other.

#include <string>
#include <vector>

namespace platform {

// Registry file of the current device root: load (an absent file is an empty registry).
bool LoadRegistryFile(const std::string& hostPath);
// Replaces the registry in memory by the ".reg" text given, detached from any file.
void ParseRegistryText(const std::string& text);
// Host path of a device root folder's child, for files the layer itself keeps in the root.
std::string RootFile(const char* name);
// ASCII case fold of a UTF-8 host name, for comparing names as the device's FAT did.
std::string FoldName(const std::string& name);
// Root-relative folder names that stand for storage cards.
std::vector<std::string> StorageCards();

}  // namespace platform
