#pragma once
// Seeds of the network, profile and update harnesses (make_network_seeds.cpp).
#include <filesystem>

void NetworkSeeds(const std::filesystem::path& out);
