/*
 * Console command handlers that act on the session and on the local player's weapons. Flags can be
 * read or changed only by the host, while the two listing commands log whatever the session
 * reports. The weapon commands share two runners, which check the argument count first and then
 * drop the command without a message if the local avatar cannot take it. The handlers return 0
 * whether or not anything was done.
 */
#include "engine/console/console_command_messages.h"
#include "engine/console/console_commands.h"
#include "engine/console/console_services.h"
#include "engine/log.h"
#include "platform/text.h"

namespace {

// The local-player commands act only from key bindings and scripts while the game has the
// input, never typed into the open console.
bool LocalAvatarTakesCommands()
{
    // The default player answers false to HasLocalAvatar, so the weapon commands do nothing until
    // the game installs its own through SetConsolePlayer.
    return ConsolePlayer().HasLocalAvatar() && !ConsoleEngine().InputDisabled();
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

int RunSlotCommand(const TConsoleArguments& arguments, void (*act)(int32_t slot))
{
    if (arguments.size() > 1) {
        Log(ONE_OR_NO_ARGUMENTS, 2);
        return 0;
    }
    // An empty argument list passes the count check above but names no slot, so nothing happens;
    // "3" calls act(3).
    if (arguments.size() == 1 && LocalAvatarTakesCommands()) act(TextToInt(arguments[0]));
    return 0;
}

int RunCycleCommand(const TConsoleArguments& arguments, int32_t direction)
{
    if (!arguments.empty()) {
        Log(NO_ARGUMENTS, 2);
        return 0;
    }
    if (LocalAvatarTakesCommands()) ConsolePlayer().CycleWeapon(direction);
    return 0;
}

}  // namespace

int cc_flag(const TConsoleArguments& arguments)
{
    TConsoleSession& session = ConsoleSession();
    if (!session.IsHost()) {
        Log("Only the host can change game flags.", 3);
        return 0;
    }
    // One argument reads a flag and two write it.
    if (arguments.size() == 1) {
        Log("Flag " + Quoted(arguments[0]) + " is equal to " + Quoted(session.GetFlag(arguments[0])), 3);
    } else if (arguments.size() == 2) {
        const std::string& name = arguments[0];
        const std::string& value = arguments[1];
        session.SetFlag(name, value);
        Log("Set flag " + Quoted(name) + " to " + Quoted(value), 3);
        // The name is lowered for this comparison alone, so "Cheats.Enabled" is announced too,
        // while SetFlag receives it as typed. A value of "0" announces disabled, "1" or another
        // nonzero number enabled.
        if (ToLower(name) == "cheats.enabled")
            session.SendChatToEveryone(TextToInt(value) != 0 ? "Cheats have been enabled" : "Cheats have been disabled");
    } else {
        Log(ONE_OR_NO_ARGUMENTS, 2);
    }
    return 0;
}

int cc_status(const TConsoleArguments&)
{
    Log("- Players -", 3);
    for (const auto& participant : ConsoleSession().Participants())
        Log("ID:" + std::to_string(participant.ID) + " Username:" + participant.Username +
                " Ping:" + FloatToText(participant.Ping),
            3);
    return 0;
}

int cc_objects(const TConsoleArguments&)
{
    Log("- Network Objects -", 3);
    for (const auto& object : ConsoleSession().NetworkObjects())
        Log("ID:" + std::to_string(object.ID) + " Owner:" + std::to_string(object.Owner) + " Type:" + object.Type, 3);
    return 0;
}

int cc_weaponslot(const TConsoleArguments& arguments)
{
    return RunSlotCommand(arguments, [](int32_t slot) { ConsolePlayer().ChangeWeaponSlot(slot); });
}

int cc_cycleweaponforward(const TConsoleArguments& arguments)
{
    return RunCycleCommand(arguments, 1);
}

int cc_cycleweaponbackward(const TConsoleArguments& arguments)
{
    return RunCycleCommand(arguments, -1);
}

int cc_fireweaponslot(const TConsoleArguments& arguments)
{
    return RunSlotCommand(arguments, [](int32_t slot) { ConsolePlayer().FireWeaponSlot(slot, 0); });
}
