#pragma once
// The record of the free-play forest being played (or about to start): its key is the forest's name.
// Campaign::levelByKey finds it after the ten levels, so the in-game interface treats a forest like
// any level. There is one player and one forest at a time, so the record lives as long as the program;
// starting another forest replaces it (tests assign a default record to forget it).
namespace Process {

struct CampaignLevel;

CampaignLevel& FreeplayLevel();

} // namespace Process
