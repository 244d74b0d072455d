// Natives over the participants' scores, the shared score and the local profile's rank.
#include "script/natives/native_arguments.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_library_session.h"
#include "script/natives/session_native_support.h"
#include "script/script_thread.h"

namespace {

// The shared score, or 0 when no Score service is installed. GetScore and HasEnoughScore both read
// it here, so they agree on that fallback.
int32_t SharedScore() { return NativeSessionServices().Score ? NativeSessionServices().Score() : 0; }

// ParticipantParameter raises the null-parameter error for an argument that is not a participant,
// so the score is read from valid facts.
void sf_GetClientScore(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    thread.SetReturnValueInteger(ParticipantParameter(thread, 0).Facts.Score);
}

// The participant is resolved before the score is read, so a bad first argument is reported first.
void sf_SetClientScore(TScriptThread& thread)
{
    thread.CheckParameterCount(2);
    RequireInGame(thread, "SetClientScore");
    auto participant = ParticipantParameter(thread, 0);
    const int32_t score = thread.GetParameterInteger(1);
    if (NativeSessionServices().SetParticipantScore) NativeSessionServices().SetParticipantScore(*participant.Object, score);
    // Comes after the score is stored, so whatever reacts to the change notice finds the new
    // value.
    if (NativeSessionServices().SetClientStateChanged) NativeSessionServices().SetClientStateChanged();
}

void sf_GetTotalScore(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    // Summed in 64 bits so that adding several large 32-bit scores cannot overflow along the way;
    // two scores of 2000000000 make 4000000000 here.
    int64_t total = 0;
    for (const auto& participant : SessionParticipants()) {
        // Participants without facts are skipped and add nothing. With no participants the total
        // is 0.
        if (const auto facts = ParticipantFactsOf(participant)) total += facts->Score;
    }
    thread.SetReturnValueInteger(static_cast<int32_t>(total));
}

void sf_GetScore(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    RequireInGame(thread, "GetScore");
    thread.SetReturnValueInteger(SharedScore());
}

void sf_SetScore(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "SetScore");
    const int32_t score = thread.GetParameterInteger(0);
    if (NativeSessionServices().SetScore) NativeSessionServices().SetScore(score);
}

// Needs no running game; gives 0 when no ProfileRank service is installed.
void sf_GetRank(TScriptThread& thread)
{
    thread.CheckParameterCount(0);
    thread.SetReturnValueInteger(NativeSessionServices().ProfileRank ? NativeSessionServices().ProfileRank() : 0);
}

// Reaching the amount exactly is enough: with a shared score of 500, asking for 500 gives 1 and
// asking for 501 gives 0.
void sf_HasEnoughScore(TScriptThread& thread)
{
    thread.CheckParameterCount(1);
    RequireInGame(thread, "HasEnoughScore");
    thread.SetReturnValueInteger(thread.GetParameterInteger(0) <= SharedScore() ? 1 : 0);
}

}  // namespace

void RegisterScoreNatives()
{
    RegisterNatives({
        {"GetClientScore", sf_GetClientScore},
        {"SetClientScore", sf_SetClientScore},
        {"GetTotalScore", sf_GetTotalScore},
        {"GetScore", sf_GetScore},
        {"SetScore", sf_SetScore},
        {"GetRank", sf_GetRank},
        {"HasEnoughScore", sf_HasEnoughScore},
    });
}
