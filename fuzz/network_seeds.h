#pragma once
// Seeds of the network, profile, update and gameplay harnesses (make_network_seeds.cpp,
// make_gameplay_seeds.cpp) and what their writers share.
#include <filesystem>
#include <string>

class TPacket;

void NetworkSeeds(const std::filesystem::path& out);
void GameplaySeeds(const std::filesystem::path& out);

void WriteSeedFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes);
// A payload as the harnesses split their inputs: two length bytes, then the bytes.
std::string Prefixed(const std::string& payload);
// The packet's body as its writer left it.
std::string PayloadOf(const TPacket& packet);
