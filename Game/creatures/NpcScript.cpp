// The script compiler: the text of a map's NPC becomes steps on its action stack, the first
// command on top. One command a line, its words split at single blanks.

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Npc.h"
#include "Game/level/LevelScreen.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Words = std::vector<WString>;

// How a command reads its words; every command has one.
enum class Form {
    // Takes no words; the step carries only its code.
    None,
    Wait,
    Name,          // strArgs[0]
    RequiredName,  // strArgs[0], not empty
    Rect,          // four floats
    Point,         // two floats
    Popup,
    Direction,
    DialogCharacter,
    DialogText,
    Hint,
    LevelCommand,
    LevelVariable,
    EntityVariable,
    Flag,
    Text,          // textArgs[0]
    DecorVisible,
    Building,
    Squares,
};

// minWords counts the command word too, so 3 means two arguments. LoadScript drops shorter lines
// before CompileStep runs, which is why CompileStep may index words below minWords directly.
// Lowering a minimum means reading that word through Word instead.
struct Command {
    const char16_t* word;
    int32_t code;
    int minWords;
    Form form;
};

// Words are matched ignoring case and the first match wins. The form of an entry must suit its
// minWords: a form that reads words[3] directly, such as Building, needs 4.
const Command Commands[] = {
    {u"wait", Npc::CodeWait, 1, Form::Wait},
    {u"activategoal", Npc::CodeActivateGoal, 2, Form::RequiredName},
    {u"panic", Npc::CodePanic, 1, Form::Rect},
    {u"patrol", Npc::CodePatrol, 1, Form::Rect},
    {u"popup", Npc::CodePopup, 2, Form::Popup},
    {u"runto", Npc::CodeRunTo, 1, Form::Point},
    {u"kickAwayHumans", Npc::CodeKickAwayHumans, 1, Form::Rect},
    {u"hide", Npc::CodeHide, 1, Form::None},
    {u"setdir", Npc::CodeSetDirection, 2, Form::Direction},
    {u"setpos", Npc::CodeSetPosition, 1, Form::Point},
    {u"show", Npc::CodeShow, 1, Form::None},
    {u"spawn", Npc::CodeSpawn, 1, Form::None},
    {u"waitclick", Npc::WaitClick, 1, Form::None},
    {u"waithouse", Npc::WaitHouse, 1, Form::None},
    {u"waitgoal", Npc::WaitGoal, 2, Form::RequiredName},
    {u"WaitTrigger", Npc::WaitTrigger, 2, Form::RequiredName},
    {u"walkto", Npc::CodeWalkTo, 1, Form::Point},
    {u"showDialogRight", Npc::CodeShowDialogRight, 2, Form::DialogCharacter},
    {u"showDialogLeft", Npc::CodeShowDialogLeft, 2, Form::DialogCharacter},
    {u"hideDialog", Npc::CodeHideDialog, 2, Form::Name},
    {u"addDialogText", Npc::CodeAddDialogText, 3, Form::DialogText},
    {u"waitDialog", Npc::WaitDialog, 2, Form::Name},
    {u"showhiddenobject", Npc::CodeShowHiddenObject, 1, Form::None},
    {u"hidehiddenobject", Npc::CodeHideHiddenObject, 1, Form::None},
    {u"pauseGame", Npc::CodePauseGame, 1, Form::None},
    {u"resumeGame", Npc::CodeResumeGame, 1, Form::None},
    {u"fixedConstructArea", Npc::CodeFixedConstructArea, 1, Form::Rect},
    {u"showHint", Npc::CodeShowHint, 3, Form::Hint},
    {u"allowUserActions", Npc::CodeAllowUserActions, 2, Form::Name},
    {u"levelCommand", Npc::CodeLevelCommand, 2, Form::LevelCommand},
    {u"setLevelVar", Npc::CodeSetLevelVar, 3, Form::LevelVariable},
    {u"setEntityVar", Npc::CodeSetEntityVar, 4, Form::EntityVariable},
    {u"showArrow", Npc::CodeShowArrow, 2, Form::Name},
    {u"hideArrow", Npc::CodeHideArrow, 2, Form::Name},
    {u"showHighlightRing", Npc::CodeShowHighlightRing, 2, Form::Name},
    {u"hideHighlightRing", Npc::CodeHideHighlightRing, 2, Form::Name},
    {u"activateItem", Npc::CodeActivateItem, 2, Form::Name},
    {u"deactivateItem", Npc::CodeDeactivateItem, 2, Form::Name},
    {u"ignoreTalkIdle", Npc::CodeIgnoreTalkIdle, 2, Form::Flag},
    {u"dropItems", Npc::CodeDropItems, 2, Form::Text},
    {u"setFlag", Npc::CodeSetFlag, 2, Form::Name},
    {u"unsetFlag", Npc::CodeUnsetFlag, 2, Form::Name},
    {u"waitFlag", Npc::WaitFlag, 2, Form::RequiredName},
    {u"linknpctogoal", Npc::CodeLinkToGoal, 2, Form::RequiredName},
    {u"setDecorVisible", Npc::CodeSetDecorVisible, 3, Form::DecorVisible},
    {u"SetInteractiveEntities", Npc::CodeSetInteractiveEntities, 2, Form::RequiredName},
    {u"createsphinx", Npc::CodeCreateSphinx, 1, Form::None},
    {u"createBuilding", Npc::CodeCreateBuilding, 4, Form::Building},
    {u"growWheat", Npc::CodeGrowWheat, 2, Form::RequiredName},
    {u"panicAllEnemy", Npc::CodePanicAllEnemy, 1, Form::None},
    {u"setSquaresVar", Npc::CodeSetSquaresVar, 1, Form::Squares},
};

const Command* FindCommand(const WString& word)
{
    for (const Command& command : Commands) {
        if (word.CompareNoCase(command.word) == 0)
            return &command;
    }
    return nullptr;
}

// Word i, or empty past the last.
const WString& Word(const Words& words, size_t i)
{
    // Static, because the function returns a reference that must outlive the call.
    static const WString none;
    return i < words.size() ? words[i] : none;
}

String Narrow(const Words& words, size_t i)
{
    return NarrowWString(Word(words, i));
}

// As "%i" reads it: decimal, 0x hexadecimal or 0 octal; 0 for no number.
int32_t ReadInt(const Words& words, size_t i)
{
    int value = 0;
    // "0x1F" gives 31, "010" gives 8 and "12abc" gives 12, as reading stops at the first character
    // that does not fit.
    if (crt::swscanf(Word(words, i).CStr(), u"%i", &value) != 1)
        return 0;
    return value;
}

// As "%f" reads it; 0 for no number, and for a number that is not finite, which would reach
// the grid and the depth sort.
float ReadFloat(const Words& words, size_t i, float fallback = 0)
{
    // The fallback stands only for a missing word. A word that is there but is no number gives 0,
    // so the two cases can differ.
    if (i >= words.size())
        return fallback;
    float value = 0;
    if (crt::swscanf(words[i].CStr(), u"%f", &value) != 1 || !std::isfinite(value))
        return 0;
    return value;
}

bool ReadBool(const Words& words, size_t i)
{
    // Only "true" counts, in any case; "1", "yes" and a missing word are all false.
    return Word(words, i).CompareNoCase(u"true") == 0;
}

// The result goes into the step's param. Kinds 4 to 6 are the ones Npc::ShowPopup makes blink, so
// the numbers here and there must agree.
int32_t PopupKindOf(const Words& words)
{
    static const struct {
        const char16_t* word;
        int32_t kind;
    } kinds[] = {{u"!", 1}, {u":)", 2}, {u":(", 3}, {u"help", 4}, {u"hurry", 5}, {u"alarm", 6}, {u"nohome", 7}};
    const WString& word = Word(words, 1);
    for (const auto& entry : kinds) {
        if (word.CompareNoCase(entry.word) == 0)
            return entry.kind;
    }
    // A bubble needs a text key after its word: "popup text" alone falls through to PopupNone.
    if ((word.CompareNoCase(u"text") == 0 || word.CompareNoCase(u"redtext") == 0) && words.size() > 2)
        return Npc::PopupBubble;
    return Npc::PopupNone;
}

// A named direction wins; otherwise the same word is read as degrees, so "setdir 45" gives 45 and
// an unknown name gives 0.
float DirectionOf(const WString& word, const Words& words)
{
    static const struct {
        const char16_t* word;
        float degrees;
    } directions[] = {{u"right", 0}, {u"up", 90}, {u"left", 180}, {u"down", 270}};
    for (const auto& entry : directions) {
        if (word.CompareNoCase(entry.word) == 0)
            return entry.degrees;
    }
    return ReadFloat(words, 1);
}

// Each single blank separates, so two in a row leave an empty word between them and shift the
// rest. "walkto  5 6" with two blanks becomes "walkto", "", "5", "6", and the point read is (0,
// 5). A tab inside the line does not separate.
Words SplitWords(const WString& line)
{
    Words words;
    const WString trimmed = TrimWString(line);
    const std::u16string& units = trimmed.Std();
    // Without this, a line of blanks would yield one empty word and be reported as an unknown
    // command.
    if (units.empty())
        return words;
    size_t start = 0;
    for (;;) {
        const size_t blank = units.find(u' ', start);
        words.emplace_back(units.substr(start, blank == std::u16string::npos ? std::u16string::npos : blank - start));
        if (blank == std::u16string::npos)
            return words;
        start = blank + 1;
    }
}

// Seconds as whole milliseconds, truncated toward zero and held within the field.
int32_t MillisecondsOf(float seconds)
{
    // Multiplied as double, so that a large float keeps its precision before the cut: 1.5 gives
    // 1500 and 1.2345 gives 1234.
    const double milliseconds = std::trunc(static_cast<double>(seconds) * 1000.0);
    // Converting a value outside the range of int32_t is undefined, so both ends are caught before
    // the cast.
    if (milliseconds >= 2147483647.0)
        return 2147483647;
    // The lowest value is written as a subtraction because 2147483648 does not fit an int literal.
    if (milliseconds <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(milliseconds);
}

// Makes the building now, outside the map, in the level's list of buildings waiting for their
// step; the step places it.
bool CompileBuilding(const Words& words, LevelScreen* level, CreatureAction& step)
{
    // The words exist, since the command asks for four, but a double blank can leave one empty. A
    // null level refuses the line as well, so the NPC must have its level before its script is
    // loaded.
    if (words[1].IsEmpty() || words[2].IsEmpty() || words[3].IsEmpty() || !level)
        return false;
    const int type = ParseBuildingType(words[1]);
    // Escaped for the log, because the word comes straight from the map's text and may hold
    // control characters.
    const String typeWord = EscapeControlCharacters(NarrowWString(words[1]));
    if (IsInvalidBuildingType(type)) {
        Log("warning: Script building type '%s' is unknown; the line is skipped.\n", typeWord.CStr());
        return false;
    }
    const int x = ReadInt(words, 2);
    const int y = ReadInt(words, 3);
    // As the map reader skips a building off the grid.
    if (x < 0 || y < 0 || x >= level->GetGridWidth() || y >= level->GetGridHeight()) {
        Log("warning: Script building '%s' at (%i, %i) lies off the grid; the line is skipped.\n", typeWord.CStr(), x,
            y);
        return false;
    }
    // Created only after every check has passed, so a refused line leaves no building behind.
    Building* building = CreateBuilding(type);
    building->SetSquare(x, y);
    // The state word is optional; any other word, or none, leaves both flags as CreateBuilding set
    // them.
    const WString& state = Word(words, 4);
    if (state.CompareNoCase(u"notConstructed") == 0)
        building->isConstructionRequired = true;
    else if (state.CompareNoCase(u"isBurnOut") == 0)
        building->isBurnOut = true;
    level->pendingBuildings.Add(building);
    building->UnlinkFromLayer();
    // The step and the pending list refer to the same building, so removing it from one must take
    // the other into account.
    step.target = building;
    return true;
}

// Fills step from the words as the command's form asks. False means the line gives no step, and
// the caller then discards whatever was written.
bool CompileStep(const Command& command, const Words& words, LevelScreen* level, CreatureAction& step)
{
    // The whole step is replaced first, so fields that a form does not set keep these starting
    // values.
    step = CreatureAction(0, nullptr, false, command.code, -1.0f, 0, false, 0, 0);
    switch (command.form) {
    case Form::None:
        break;
    case Form::Wait:
        // A bare "wait" gives -1, "wait 2.5" gives 2.5 and "wait abc" gives 0.
        step.duration = ReadFloat(words, 1, -1.0f);
        break;
    case Form::RequiredName:
        // The word count is already met, but a double blank can still make the name empty.
        // Form::Name accepts that; here the line is dropped.
        if (words[1].IsEmpty())
            return false;
        step.strArgs[0] = Narrow(words, 1);
        break;
    case Form::Name:
        step.strArgs[0] = Narrow(words, 1);
        break;
    case Form::Rect:
        // Missing numbers become 0, so "patrol 1 2" gives 1, 2, 0, 0.
        for (int i = 0; i < 4; ++i)
            step.floatArgs[i] = ReadFloat(words, 1 + static_cast<size_t>(i));
        break;
    case Form::Point:
        step.floatArgs[0] = ReadFloat(words, 1);
        step.floatArgs[1] = ReadFloat(words, 2);
        break;
    case Form::Popup:
        step.param = PopupKindOf(words);
        // Only a bubble keeps text. "popup redtext my key" stores "my key" as the key and
        // "redtext" beside it, which still tells the red bubble from the plain one.
        if (step.param == Npc::PopupBubble) {
            WString key;
            // The key may contain blanks, so the split is undone here. Empty words put their
            // blanks back too, and double blanks inside the key survive.
            for (size_t i = 2; i < words.size(); ++i)
                key += (i > 2 ? u" " : u"") + words[i].Std();
            step.strArgs[0] = NarrowWString(key);
            step.strArgs[1] = Narrow(words, 1);
        }
        break;
    case Form::Direction:
        Npc::SetStepAngle(step, DirectionOf(words[1], words));
        break;
    case Form::DialogCharacter:
        step.strArgs[0] = Narrow(words, 1);
        step.param = ReadInt(words, 2);
        break;
    // Words 1 and 2 are required; the wait and the waitingDialog mark are optional but tied to
    // their places.
    case Form::DialogText: {
        step.strArgs[0] = Narrow(words, 1);
        step.textArgs[0] = words[2];
        const WString& wait = Word(words, 3);
        // The five characters "wait." are cut off, so "wait.intro" stores "intro". A word without
        // that prefix leaves strArgs[1] empty.
        if (wait.GetLength() >= 5 && WString(wait.Std().substr(0, 5)).CompareNoCase(u"wait.") == 0)
            step.strArgs[1] = NarrowWString(WString(wait.Std().substr(5)));
        // The mark is read only as the fifth word, so a line that uses it needs some word in the
        // fourth place even when there is no wait.
        step.param = Word(words, 4).CompareNoCase(u"waitingDialog") == 0 ? 1 : 0;
        break;
    }
    case Form::Hint:
        step.strArgs[0] = Narrow(words, 1);
        step.textArgs[0] = words[2];
        break;
    // The second text is optional and empty when the line ends early.
    case Form::LevelCommand:
        step.textArgs[0] = words[1];
        step.textArgs[1] = Word(words, 2);
        break;
    case Form::LevelVariable:
        step.textArgs[0] = words[1];
        step.textArgs[1] = words[2];
        break;
    case Form::EntityVariable:
        step.strArgs[0] = Narrow(words, 1);
        step.strArgs[1] = Narrow(words, 2);
        step.textArgs[0] = words[3];
        break;
    case Form::Flag:
        step.intArgs[0] = ReadBool(words, 1) ? 1 : 0;
        break;
    case Form::Text:
        step.textArgs[0] = words[1];
        break;
    case Form::DecorVisible:
        if (words[1].IsEmpty())
            return false;
        step.strArgs[0] = Narrow(words, 1);
        step.intArgs[0] = ReadBool(words, 2) ? 1 : 0;
        // The time is given in seconds and may be missing, which gives 0.
        step.intArgs[1] = MillisecondsOf(ReadFloat(words, 3));
        break;
    case Form::Building:
        return CompileBuilding(words, level, step);
    case Form::Squares:
        // Nothing is required here: a missing text stays empty and missing numbers become 0.
        step.textArgs[0] = Word(words, 1);
        for (int i = 0; i < 4; ++i)
            step.intArgs[i] = ReadInt(words, 2 + static_cast<size_t>(i));
        break;
    }
    return true;
}

} // namespace

void Npc::SetStepAngle(CreatureAction& step, float degrees)
{
    // Copied byte by byte because value is not a float; a cast would break the aliasing rules.
    // GetStepAngle must read it back in the same way.
    std::memcpy(step.value, &degrees, sizeof degrees);
}

float Npc::GetStepAngle(const CreatureAction& step)
{
    float degrees = 0;
    std::memcpy(&degrees, step.value, sizeof degrees);
    return degrees;
}

// Works in two passes: the lines are compiled in reading order, then pushed in reverse, because
// the stack runs its last entry first. A line that gives no step is left out and the rest of the
// script still loads.
void Npc::LoadScript(const WString& text)
{
    actions.Clear();
    // Collected here first, since pushing each step at once would put the last command on top.
    std::vector<CreatureAction> steps;
    const std::u16string& units = text.Std();
    size_t start = 0;
    // At start equal to the size, the rest is an empty line and is skipped; start then passes the
    // size and the loop ends. An empty text takes this way at once.
    while (start <= units.size()) {
        // Either character ends a line, so a "\r\n" pair yields an extra empty line, which is
        // skipped below.
        size_t end = units.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos)
            end = units.size();
        const size_t lineStart = start;
        // Moved on before the tests below, as each continue would otherwise read the same line for
        // ever.
        start = end + 1;
        // The comment test is made on the raw line: "  ;" is a command word.
        if (end == lineStart || units[lineStart] == u';')
            continue;
        const WString line(units.substr(lineStart, end - lineStart));
        const Words words = SplitWords(line);
        // A line of blanks only has no command word, and words[0] must not be read.
        if (words.empty())
            continue;
        const Command* command = FindCommand(words[0]);
        if (!command) {
            Log("warning: Unknown script command.\n");
            continue;
        }
        CreatureAction step;
        // The count is tested first, because CompileStep relies on it when it indexes the words.
        if (static_cast<int>(words.size()) >= command->minWords && CompileStep(*command, words, level, step))
            steps.push_back(std::move(step));
    }
    // The first command on top.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        actions.Add(*it);
}

