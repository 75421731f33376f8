/*
 * Holds the game's texts in English and Russian and turns them into one CSV file. The rows live in
 * a single static table; LocalizedTextCsv walks it in order and passes the key and both texts of a
 * row through CsvCell, which first escapes control characters and then quotes the cell if it needs
 * it. The text is handled as UTF-8 bytes throughout, with no conversion on the way to the output.
 * WriteLocalizedTexts joins the steps and stores the result below "Local".
 */
#include "tools/TextTable.h"

#include "tools/OutputTree.h"

// The table is built on the first call and shared by later ones; C++ makes that first construction
// safe even when several threads arrive together. Rows reach the CSV in the order they stand here,
// and nothing sorts them, merges them or checks for a repeated key, so a new row needs a key that
// is not yet in the list.
const std::vector<LocalizedRow>& LocalizedRows()
{
    // A row is filled by position: key, English, Russian. The Russian literals are copied byte for
    // byte into a file marked as UTF-8, so this source must be compiled with UTF-8 strings. Some
    // texts hold a placeholder, such as %ls in "Hud.Goal.Remain" or %s in the currency patterns. A
    // translation may move it, as "%ls remain" and "осталось: %ls" show, but both languages keep
    // the same one, since nothing here checks or replaces it.
    static const std::vector<LocalizedRow> rows = {
        // The common UI texts, in table order.
        {"Tooltip.Cancel", "Cancel", "Отмена"},
        {"Tooltip.FeedPeople", "Feed the people", "Накормить людей"},
        {"Tooltip.CallHumansForTheatre", "Call villagers to the theatre", "Позвать жителей в театр"},
        {"Tooltip.CallHumansForBath", "Call villagers to the bath", "Позвать жителей в баню"},
        {"Tooltip.CallHumansForDino", "Call villagers for a dino ride", "Позвать жителей покататься на динозавре"},
        {"Tooltip.CallHumansForCocktail", "Call villagers for a cocktail", "Позвать жителей на коктейль"},
        {"Tooltip.CallHuman", "Call a villager", "Позвать жителя"},
        {"Tooltip.NoPlace", "No place", "Нет места"},
        {"Tooltip.NotEnoughSpace", "Not enough space", "Недостаточно места"},
        {"Tooltip.GatherBerries", "Gather berries", "Собрать ягоды"},
        {"Tooltip.GatherBerriesEmpty", "No berries yet", "Ягоды ещё не выросли"},
        {"Tooltip.GatherGold", "Mine gold", "Добыть золото"},
        {"Tooltip.GatherGems", "Mine gems", "Добыть самоцветы"},
        {"Tooltip.GatherWood", "Cut wood", "Нарубить дров"},
        {"Tooltip.WheatFieldProgress", "The wheat is growing", "Пшеница растёт"},
        {"Tooltip.GatherHarvest", "Bring in the harvest", "Собрать урожай"},
        {"Tooltip.Restore", "Restore", "Восстановить"},
        {"Tooltip.PutOutFire", "Put out the fire", "Потушить пожар"},
        {"Tooltip.Upgrade", "Upgrade", "Улучшить"},
        {"Tooltip.Construct", "Build", "Построить"},
        {"Tooltip.Sleep", "Sleep", "Спать"},
        {"Tooltip.Sow", "Sow", "Посеять"},
        {"Tooltip.RemoveGarbage", "Clear away", "Убрать мусор"},
        {"Tooltip.Buy", "Buy", "Купить"},
        {"Tooltip.KickAway", "Drive away", "Прогнать"},
        {"Tooltip.Explore", "Explore", "Исследовать"},
        {"Tooltip.EnterHO", "Search the place", "Обыскать место"},
        {"Tooltip.DigUp", "Dig up", "Выкопать"},
        {"LoadingScreen.Loading", "Loading", "Загрузка"},
        {"LoadingScreen.LoadingText", "Loading, please wait...", "Загрузка, подождите..."},
        {"Hud.HOTip.ClickToExit", "Click to leave the search", "Щёлкните, чтобы закончить поиск"},
        {"Hud.HOTip.BonusScore", "Bonus score", "Бонусные очки"},
        {"Video.ClickToSkip", "Click to skip", "Щёлкните, чтобы пропустить"},
        {"Dialog.ClickToContinue", "Click to continue", "Щёлкните, чтобы продолжить"},
        {"LevelEnd.AmountOfResources", "Resources", "Ресурсы"},
        {"LevelEnd.Happiness", "Happiness", "Счастье"},
        {"LevelEnd.TimeBonus", "Time bonus", "Бонус за время"},
        {"LevelEnd.HiddenObject", "Hidden objects", "Спрятанные предметы"},
        {"LevelEnd.Construction", "Buildings", "Постройки"},
        {"LevelEnd.Total", "Total", "Итого"},
        {"ConstructionTip.CannotPass", "The villagers cannot get there", "Жители не могут туда пройти"},
        {"ConstructionTip.FireHuman", "Send a villager to put out the fire", "Пошлите жителя тушить пожар"},
        {"ConstructionTip.Income", "Income", "Доход"},
        {"ConstructionTip.PerDay", "per day", "в день"},
        {"ConstructionTip.PerDayCut", "/day", "/день"},
        {"ConstructionTip.PerVillager", "per villager", "на жителя"},
        {"ConstructionTip.NotEnought", "Not enough", "Не хватает"},
        {"Hud.Tip.Paused", "Paused", "Пауза"},
        {"Hud.Goal.Remain", "%ls remain", "осталось: %ls"},
        {"Hud.Goal.HumansNeeded", "Villagers needed", "Нужно жителей"},
        {"Hud.Goal.EnemiesNeeded", "Enemies to drive away", "Прогнать врагов"},
        {"Hud.Goal.WishesNeeded", "Wishes to grant", "Исполнить желаний"},
        // The goal titles the maps name, one per goal kind.
        {"Goals.Title.OwnBuilding", "Own the buildings", "Владейте зданиями"},
        {"Goals.Title.Income", "Raise the daily income", "Поднимите доход"},
        {"Goals.Title.CollectResources", "Collect the resources", "Соберите ресурсы"},
        {"Goals.Title.Population", "Grow the tribe", "Увеличьте племя"},
        {"Goals.Title.PutOutFire", "Put out the fires", "Потушите пожары"},
        {"Goals.Title.RepairBuilding", "Repair the buildings", "Почините здания"},
        {"Goals.Title.UpgradeBuilding", "Upgrade the buildings", "Улучшите здания"},
        {"Goals.Title.SolvePuzzle", "Search the strange place", "Обыщите странное место"},
        {"Goals.Title.KickAway", "Drive the idlers away", "Прогоните бездельников"},
        {"Goals.Title.RemoveGarbage", "Clear away the garbage", "Уберите мусор"},
        {"Goals.Title.MeetWishes", "Grant the wishes", "Исполните желания"},
        {"Goals.Title.KillEnemies", "Drive off the enemies", "Прогоните врагов"},
        {"Goals.Title.GetWorkers", "Put villagers to work", "Дайте жителям работу"},
        {"Goals.Title.ExhaustSources", "Use up the sources", "Исчерпайте источники"},
        {"Goals.Title.PickupItems", "Pick up the items", "Подберите предметы"},
        {"Goals.Title.GroupOfGoals", "Meet the goals together", "Выполните цели вместе"},
        {"MapHud.Tip.LevelNo", "Level", "Уровень"},
        {"MapHud.Tip.ClickToReplay", "Click to play again", "Щёлкните, чтобы сыграть ещё раз"},
        {"MapHud.Tip.ClickToContinue", "Click to continue", "Щёлкните, чтобы продолжить"},
        {"Hud.Tip.ResourcesGold", "Gold", "Золото"},
        {"Hud.Tip.ResourcesWood", "Wood", "Дерево"},
        {"Hud.Tip.ResourcesFood", "Food", "Еда"},
        {"Hud.Tip.ExpertTime", "Expert time", "Время эксперта"},
        {"Hud.Tip.ExpertStar", "Finish within the expert time for a star", "Уложитесь во время эксперта, чтобы получить звезду"},
        {"PlayerRank.Name0", "Newcomer", "Новичок"},
        {"PlayerRank.Name1", "Gatherer", "Собиратель"},
        {"PlayerRank.Name2", "Hunter", "Охотник"},
        {"PlayerRank.Name3", "Builder", "Строитель"},
        {"PlayerRank.Name4", "Elder", "Старейшина"},
        {"PlayerRank.Name5", "Chief", "Вождь"},
        {"PlayerRank.CurrentRank", "Your rank", "Ваше звание"},
        {"PlayerRank.NextRank", "Next rank", "Следующее звание"},
        {"PlayerRank.MaximumRank", "Highest rank reached", "Достигнуто высшее звание"},
        {"PlayerRank.TotalScore", "Total score", "Всего очков"},
        // The buildings' names, by type name.
        {"Hud.BuildingName.MainBuilding", "Chief's hut", "Хижина вождя"},
        {"Hud.BuildingName.Hut", "Hut", "Хижина"},
        {"Hud.BuildingName.ModernHut", "Modern hut", "Новая хижина"},
        {"Hud.BuildingName.House", "House", "Дом"},
        {"Hud.BuildingName.BigHouse", "Big house", "Большой дом"},
        {"Hud.BuildingName.SavageHut", "Savage hut", "Хижина дикарей"},
        {"Hud.BuildingName.Windmill", "Windmill", "Мельница"},
        {"Hud.BuildingName.Well", "Well", "Колодец"},
        {"Hud.BuildingName.Totem", "Totem", "Тотем"},
        {"Hud.BuildingName.Idol", "Idol", "Идол"},
        {"Hud.BuildingName.Flowerbed", "Flower bed", "Клумба"},
        {"Hud.BuildingName.Statue", "Statue", "Статуя"},
        {"Hud.BuildingName.Brand", "Torch", "Факел"},
        {"Hud.BuildingName.BrandDecor", "Torch", "Факел"},
        {"Hud.BuildingName.Bush", "Bush", "Куст"},
        {"Hud.BuildingName.ForesterHut", "Forester's hut", "Хижина лесника"},
        {"Hud.BuildingName.PigFarm", "Pig farm", "Свиноферма"},
        {"Hud.BuildingName.WheatFieldNoDraw", "Wheat field", "Пшеничное поле"},
        {"Hud.BuildingName.WheatFieldBase", "Wheat field", "Пшеничное поле"},
        {"Hud.BuildingName.WheatField", "Wheat field", "Пшеничное поле"},
        {"Hud.BuildingName.BigWheatField", "Big wheat field", "Большое пшеничное поле"},
        {"Hud.BuildingName.Wheat", "Wheat", "Пшеница"},
        {"Hud.BuildingName.Cauldron", "Cauldron", "Котёл"},
        {"Hud.BuildingName.Theatre", "Theatre", "Театр"},
        {"Hud.BuildingName.BathHouse", "Bath house", "Баня"},
        {"Hud.BuildingName.CocktailLounge", "Cocktail lounge", "Коктейль-бар"},
        {"Hud.BuildingName.DragonNest", "Dragon nest", "Гнездо дракона"},
        {"Hud.BuildingName.DefensiveTower", "Watch tower", "Сторожевая башня"},
        {"Hud.BuildingName.GarbageBase", "Rubbish", "Мусор"},
        {"Hud.BuildingName.Garbage", "Rubbish", "Мусор"},
        {"Hud.BuildingName.GarbageBig", "Big rubbish heap", "Большая куча мусора"},
        {"Hud.BuildingName.GarbageVeryBig", "Huge rubbish heap", "Огромная куча мусора"},
        {"Hud.BuildingName.Ship", "Ship", "Корабль"},
        {"Hud.BuildingName.Lunapark", "Fairground", "Луна-парк"},
        {"Hud.BuildingName.Airship", "Airship", "Дирижабль"},
        {"Hud.BuildingName.UFO", "Flying saucer", "Летающая тарелка"},
        {"Hud.BuildingName.Cave", "Cave", "Пещера"},
        {"Hud.BuildingName.Stonehenge", "Stone circle", "Каменный круг"},
        {"Hud.BuildingName.Sphinx", "Sphinx", "Сфинкс"},
        {"Hud.BuildingName.RiverJam", "River jam", "Затор на реке"},
        {"Hud.BuildingName.Bridge", "Bridge", "Мост"},
        {"Hud.BuildingName.BridgePendant", "Hanging bridge", "Подвесной мост"},
        {"Hud.BuildingName.BridgePendantWithoutShadow", "Hanging bridge", "Подвесной мост"},
        {"Hud.BuildingName.CauldronDummy", "Cauldron", "Котёл"},
        {"Hud.BuildingName.LeaderHouse", "Leader's house", "Дом вожака"},
        {"Hud.BuildingName.MengirHouse", "Menhir house", "Дом у менгира"},
        {"Hud.BuildingName.SavageHutEnemy", "Savage hut", "Хижина дикарей"},
        {"Hud.BuildingName.BrokenIdol", "Broken idol", "Сломанный идол"},
        {"Hud.BuildingName.Raft", "Raft", "Плот"},
        {"Hud.BuildingName.Mine", "Mine", "Шахта"},
        {"Hud.BuildingName.AppleTree", "Apple tree", "Яблоня"},
        {"Hud.BuildingName.BerryBush", "Berry bush", "Ягодный куст"},
        {"Hud.BuildingName.GoldField", "Gold field", "Золотая россыпь"},
        {"Hud.BuildingName.GemVein", "Gem vein", "Жила самоцветов"},
        {"Hud.BuildingName.TreeBase", "Tree", "Дерево"},
        {"Hud.BuildingName.TreeForest1", "Tree", "Дерево"},
        {"Hud.BuildingName.TreeForest2", "Tree", "Дерево"},
        {"Hud.BuildingName.TreePalm1", "Palm", "Пальма"},
        {"Hud.BuildingName.TreePalm2", "Palm", "Пальма"},
        {"Hud.BuildingName.TreePalm3", "Palm", "Пальма"},
        {"Hud.BuildingName.TreePalm4", "Palm", "Пальма"},
        {"Hud.BuildingName.TreePalm5", "Palm", "Пальма"},
        {"Hud.BuildingName.TreePalm6", "Palm", "Пальма"},
        {"Hud.BuildingName.TreePalm7", "Palm", "Пальма"},
        {"Hud.BuildingName.TreeSpruce1", "Spruce", "Ель"},
        {"Hud.BuildingName.TreeSpruce2", "Spruce", "Ель"},
        {"Hud.BuildingName.TreeJungle1", "Jungle tree", "Тропическое дерево"},
        {"Hud.BuildingName.TreeJungle2", "Jungle tree", "Тропическое дерево"},
        // Number formatting, application messages and dialogs.
        {"Locale.CurrencyGroupSeparator", ",", " "},
        {"Locale.CurrencyPositivePattern", "$%s", "%s $"},
        {"Locale.CurrencyNegativePattern", "-$%s", "-%s $"},
        {"Error.WindowedFailedResolution",
         "Can not switch to the windowed mode because your current desktop resolution is smaller than the window size.",
         "Нельзя перейти в оконный режим: разрешение рабочего стола меньше размера окна."},
        {"Error.WindowedFailedColorDepth",
         "Can not switch to the windowed mode because your current desktop color depth is set to less than 16 bits per pixel.",
         "Нельзя перейти в оконный режим: глубина цвета рабочего стола меньше 16 бит на пиксель."},
        {"Dialog.Ok", "OK", "ОК"},
        {"Dialog.Yes", "Yes", "Да"},
        {"Dialog.No", "No", "Нет"},
        // Start-up and the main menu: the loading hints, the greeting, the first
        // player's name and the quit question.
        {"LoadMessage.1", "Drag villagers onto buildings to give them work.",
         "Перетащите жителя на постройку, чтобы дать ему работу."},
        {"LoadMessage.2", "Keep your villagers fed and happy, and they will work harder.",
         "Сытые и довольные жители работают усерднее."},
        {"LoadMessage.3", "Put out fires quickly, before a building burns down.",
         "Тушите пожары быстро, пока постройка не сгорела."},
        {"LoadMessage.4", "Finish a level within the expert time to earn a star.",
         "Пройдите уровень быстрее времени эксперта и получите звезду."},
        {"LoadMessage.5", "Special places hide objects worth finding.",
         "В особых местах спрятаны предметы, которые стоит найти."},
        {"MainMenu.Welcome", "Welcome,", "Привет,"},
        {"EnterName.DefaultName", "Player", "Игрок"},
        {"QuitConfirm.Text", "Do you really want to quit the game?", "Вы действительно хотите выйти из игры?"},
        {"Trophies.Caption", "New trophy!", "Новый трофей!"},
        {"Hud.Button.Menu", "Menu", "Меню"},
        // The level's end, its pause menu and the credits after the last level.
        {"LevelEnd.BigCaption", "Well done!\nLevel complete", "Молодец!\nУровень пройден"},
        {"LevelEnd.ButtonNext", "Next", "Дальше"},
        {"GameMenu.Continue", "Continue", "Продолжить"},
        {"GameMenu.Restart", "Restart", "Заново"},
        {"GameMenu.BackToMap", "Back to map", "На карту"},
        {"GameMenu.Option", "Options", "Настройки"},
        {"GameMenu.Exit", "Main menu", "Главное меню"},
        {"GameMenu.DialogExitToGlobalMapMessage", "Leave the level for the map? Progress in it is kept.",
         "Выйти на карту? Прогресс уровня сохранится."},
        {"GameMenu.DialogExitToMainMenuMessage", "Leave the level for the main menu? Progress in it is kept.",
         "Выйти в главное меню? Прогресс уровня сохранится."},
        {"Credits.Text",
         "\nGame design\nOrla Flintmere\nTeo Ashgrove\n\nArt\nMira Ochreton\nBastian Reed\n\n\nMusic and "
         "sound\nIda Drumhollow\n\nThanks for playing!",
         "\nДизайн игры\nОрла Кремнёва\nТео Пепельный\n\nХудожники\nМира Охрина\nБастиан Тростников\n\n\nМузыка "
         "и звук\nИда Барабанова\n\nСпасибо за игру!"},
    };
    // The reference stays valid until the program ends because the vector is static, and returning
    // it avoids copying the whole table on each call.
    return rows;
}

// Turns one text into one CSV cell in two passes. Escaping comes first, so by the time quoting is
// decided a line feed has already become the two characters backslash and n, and only commas,
// quotes and a leading space are left to look for. The caller adds the separators between cells;
// this function returns only the cell itself.
static std::string CsvCell(const std::string& text)
{
    std::string escaped;
    // Going byte by byte does not harm the Russian texts: in UTF-8 the bytes of a non-ASCII
    // character all have the high bit set, so none of them can equal a line feed, a tab or a
    // backslash, and they are copied as they are.
    for (char c : text) {
        // The escapes keep a row on one line of the file: "Well done!\nLevel complete" is stored
        // with a backslash and an n where the line breaks. The backslash itself is doubled for the
        // same scheme. Without that, a text holding a real backslash followed by the letter n
        // would look just like an escaped line feed, and a reader could not tell the two apart.
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\\')
            escaped += "\\\\";
        else
            escaped += c;
    }
    // Plain cells such as "Cancel" leave here without quotes. "Loading, please wait..." goes on to
    // be quoted because its comma would otherwise split it into two cells, and so does the English
    // group separator, which is nothing but a comma. The Russian group separator is a space, and
    // the test for a leading space gets it quoted too, which marks the space as part of the text.
    // The empty() test must come before front(), which is undefined on an empty string; an empty
    // text becomes an empty cell without quotes.
    if (escaped.find_first_of(",\"") == std::string::npos && (escaped.empty() || escaped.front() != ' '))
        return escaped;
    std::string quoted = "\"";
    // Inside a quoted cell a quote is written twice, so a single one can only mean the end of the
    // cell. The five characters a "b" become nine: the opening quote, a, a space, two quotes, b,
    // two quotes and the closing quote. Both branches build a std::string because the two sides of
    // the conditional need a common type.
    for (char c : escaped)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Takes the rows as a parameter instead of reading the table itself, so any list of rows can be
// turned into the same format. An empty list gives the byte-order mark and the header row alone.
std::string LocalizedTextCsv(const std::vector<LocalizedRow>& rows)
{
    // The byte-order mark is a literal of its own because a hex escape takes in all hex digits
    // that follow it; if the literals were joined, a header starting with a letter from a to f
    // would be swallowed into the last escape. The column names must stay in the order in which
    // the loop below writes the cells.
    std::string csv = "\xEF\xBB\xBF" "key,english,russian\r\n";
    // The two commas are added outside CsvCell, so they are never quoted and remain the only
    // separators in the row. The first row comes out as Tooltip.Cancel,Cancel,Отмена. For the
    // group separator the English cell is a comma in quotes and the Russian one a space in quotes,
    // and the row still has three cells. The last row ends with a line break like the others.
    for (const LocalizedRow& row : rows)
        csv += CsvCell(row.key) + "," + CsvCell(row.english) + "," + CsvCell(row.russian) + "\r\n";
    return csv;
}

// The whole file is built in memory and handed over in a single Write call, so a change in the
// table reaches the game's data only when this runs again.
void WriteLocalizedTexts(OutputTree& out) { out.Write("Local/Text.csv", LocalizedTextCsv(LocalizedRows())); }
