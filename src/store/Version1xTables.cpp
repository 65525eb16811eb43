/*
 * Builds in memory the table layout of a version 1.x database from a list of six categories and a
 * list of 96 task slots. Slots are joined to categories by number, and the columns of the category
 * and link tables are spelled from a prefix and a stem, while the remaining tables are written out
 * by hand. Tables are built from slots and slots from categories, each list on its first use. The
 * lists are then kept unchanged as function-local statics, so pointers and references into them
 * stay valid until the program ends.
 */
#include "store/Version1xTables.h"

#include <stdexcept>

namespace version1x {

namespace {

using K = Kind;

Column col(const char* name, Kind kind)
{
    return {QLatin1String(name), kind};
}

// The stems and task names of the 96 slots, in slot order.
struct SlotName {
    // Not unique by itself: every category has its own "01" to "03", and the category's prefix
    // tells them apart.
    const char* stem;
    const char* name;
};
// The position is the slot number less one: FuelInjClean stands at index 26 and is slot 27, the
// first of Mt1. Moving an entry gives it another number and perhaps another category. Too few
// entries would still compile and leave null stems at the end, which userTask() would then read
// through.
const SlotName kSlotNames[kSlotCount] = {
    {"WndwWash", "Wash Windows"},
    {"Wash", "Wash Automobile"},
    {"IntSweep", "Sweep Interior"},
    {"WashPwrAnt", "Wash Power Antenna"},
    {"Wax", "Wax Exterior"},
    {"TchUpPaint", "Apply Touch-up Paint"},
    {"AirFresh", "New Air Freshner"},
    {"01", "Appearance - User 1"},
    {"02", "Appearance - User 2"},
    {"03", "Appearance - User 3"},
    {"OilLvl", "Check Oil Level"},
    {"BrkFl", "Check Brake Fluid"},
    {"BrkFlABS", "Check ABS Brake Fluid"},
    {"EngCool", "Check Engine Coolant"},
    {"RunLights", "Check Head/Brake/Running Lights"},
    {"PwrStrFl", "Check Power Steering Fluid"},
    {"TransFl", "Check Transmission Fluid"},
    {"ClutchFl", "Check Clutch Fluid"},
    {"BattCrrsn", "Check for Battery Corrosion"},
    {"WindWashFl", "Check Window Washer Fluid"},
    {"TirePress", "Check Tire Pressure"},
    {"TireTread", "Check Tire Tread"},
    {"FlshBatt", "Check Flashlight Batteries"},
    {"01", "Safety - User 1"},
    {"02", "Safety - User 2"},
    {"03", "Safety - User 3"},
    {"FuelInjClean", "Clean Fuel Injectors/Carburetor"},
    {"OilChgFltr", "Change Oil & Filter"},
    {"InspEngBelt", "Inspect Engine Belts"},
    {"InspHose", "Inspect Hoses"},
    {"InspBrk", "Inspect Brakes"},
    {"InspSusp", "Inspect Suspension"},
    {"InspDrvShftBt", "Inspect Drive Shaft Boot"},
    {"RepSprkPlgs", "Replace Spark Plugs"},
    {"RepAirFltr", "Replace Air Filter"},
    {"RepEngCool", "Replace Engine Coolant"},
    {"RepWindshWipe", "Replace Windshield Wipers"},
    {"RepLights", "Lights Normal Life"},
    {"ChassisLube", "Lube Chassis"},
    {"TireRotate", "Rotate Tires"},
    {"RepTransFl", "Replace Transmission Fluid"},
    {"RepBrkFl", "Replace Brake Fluid"},
    {"RepBrkFlABS", "Replace Brake Fluid (ABS)"},
    {"01", "Minor Maint - User 1"},
    {"02", "Minor Maint - User 2"},
    {"03", "Minor Maint - User 3"},
    {"AdjVlvClr", "Adjust Valve Clearance"},
    {"FuelFltr", "Replace Fuel Filter"},
    {"EngBelt", "Engine Belts Normal Life"},
    {"Batt", "Battery Normal Life"},
    {"TuneUp", "Engine Tune Up"},
    {"RepCapRtrWire", "Cap, Rotor & Wire Normal Life"},
    {"PCVVlv", "PCV Valve Normal Life"},
    {"WhlsAlgnd", "Wheel Alignment"},
    {"ShckAbs", "Shock Absorbers Normal Life"},
    {"DiscBrkPad", "Disc Brake Pads Normal Life"},
    {"DrumBrkShoe", "Brake Drum Shoe Normal Life"},
    {"TireNewBal", "Replace Tires & Balance"},
    {"RchgAir", "Recharge Air Conditioner"},
    {"01", "Major Maint - User 1"},
    {"02", "Major Maint - User 2"},
    {"03", "Major Maint - User 3"},
    {"Clutch", "Clutch Normal Life"},
    {"TimeBelt", "Timing Belt Normal Life"},
    {"TimeChain", "Timing Chain Normal Life"},
    {"OilPmp", "Oil Pump Normal Life"},
    {"VlvLift", "Valve Lifters Normal Life"},
    {"Muffler", "Muffler Normal Life"},
    {"Pipes", "Exhaust Pipes Normal Life"},
    {"FuelPmp", "Fuel Pump Normal Life"},
    {"FuelInj", "Fuel Injectors Normal Life"},
    {"CatlytCnv", "Catalytic Converter Normal Life"},
    {"Altrntr", "Alternator Normal Life"},
    {"Starter", "Starter Normal Life"},
    {"01", "Repair 1 - User 1"},
    {"02", "Repair 1 - User 2"},
    {"03", "Repair 1 - User 3"},
    {"RadtrHose", "Radiator Hoses Normal Life"},
    {"Thermo", "Thermostat Normal Life"},
    {"WtrPmp", "Water Pump Normal Life"},
    {"Radiatr", "Radiator Normal Life"},
    {"Struts", "Struts Normal Life"},
    {"DrmBrkCyl", "Drum Brake Cylinders Normal Life"},
    {"DscBrkClpr", "Disc Brake Calipers Normal Life"},
    {"TieRod", "Tie Rods Normal Life"},
    {"UnvCVJnt", "Universal CV Joint Normal Life"},
    {"PwrStrPmp", "Power Steering Pump Normal Life"},
    {"HtrCore", "Heater Core Normal Life"},
    {"PwrWndMtr", "Power Window Motor Normal Life"},
    {"WprMtr", "Wiper Motor Normal Life"},
    {"WndWshPmp", "Windshield Washer Pump Normal Life"},
    {"AirCndCmp", "Air Conditioner Compressor Normal Life"},
    {"Horn", "Horn Normal Life"},
    {"01", "Repair 2 - User 1"},
    {"02", "Repair 2 - User 2"},
    {"03", "Repair 2 - User 3"},
};

// Runs once, to initialise the static list in taskSlots(). It must not call taskSlots() or
// slotsOf() itself, because that would re-enter the initialisation it is part of. Each slot keeps
// the address of its category, which is why the loop takes the categories by reference.
std::vector<Slot> buildSlots()
{
    std::vector<Slot> all;
    for (const Category& c : categories()) {
        // The end is exclusive: the second category starts at 11 with 16 slots and so covers 11 to
        // 26. Slots count from 1 and the array from 0, hence the minus one.
        for (int slot = c.firstSlot; slot < c.firstSlot + c.slotCount; ++slot)
            all.push_back({slot, &c, kSlotNames[slot - 1].stem, kSlotNames[slot - 1].name});
    }
    return all;
}

// Lays out the key, then four columns for each slot, then the descriptions of the user tasks.
// AutApp has 10 slots, 3 of them user tasks, which makes 1 + 40 + 3 = 44 columns.
Table categoryTable(const Category& c)
{
    // The key column is named after the table, as in "AutAppKey".
    Table t {QLatin1String(c.table), {}, QLatin1String(c.table) + QStringLiteral("Key")};
    t.columns.push_back({t.keyColumn, K::Integer});
    for (const Slot* s : slotsOf(c)) {
        // For slot 1 these four names are AppODWndwWash, AppOMWndwWash, AppLDWndwWash and
        // AppLMWndwWash.
        t.columns.push_back({s->taskColumn("OD"), K::Integer});
        t.columns.push_back({s->taskColumn("OM"), K::Integer});
        t.columns.push_back({s->taskColumn("LD"), K::Date});
        t.columns.push_back({s->taskColumn("LM"), K::Integer});
    }
    // A second pass, so that the description columns follow all the task columns instead of
    // standing between them.
    for (const Slot* s : slotsOf(c)) {
        if (s->userTask())
            t.columns.push_back({s->descriptionColumn(), K::Text});
    }
    return t;
}

// One yes/no column for each slot after the key, so MntApp has 1 + 10 = 11 columns. The names use
// the category's prefix, not the link table's name: "AppWndwWash".
Table linkTable(const Category& c)
{
    Table t {QLatin1String(c.linkTable), {}, QLatin1String(c.linkTable) + QStringLiteral("Key")};
    t.columns.push_back({t.keyColumn, K::Integer});
    for (const Slot* s : slotsOf(c))
        t.columns.push_back({s->linkColumn(), K::YesNo});
    return t;
}

// Gives 18 tables, with the category and link tables generated and the others listed by hand. The
// empty last member of a hand-written entry is its keyColumn.
std::vector<Table> buildTables()
{
    std::vector<Table> all;
    all.push_back({QStringLiteral("Aut"),
        {col("AutKey", K::Integer), col("AutNam", K::Text), col("AutVinNbr", K::Text),
            col("AutPurDate", K::Date), col("AutPurDlr", K::Text), col("AutPurAdr1", K::Text),
            col("AutPurCity", K::Text), col("AutPurSt", K::Text), col("AutPurZip", K::Text),
            col("AutPurSlsmn", K::Text), col("AutPurSlsmnPh", K::Text),
            col("AutPurSlsMgr", K::Text), col("AutPurSlsMgrPh", K::Text),
            col("AutPurRepTech", K::Text), col("AutPurRepTechPh", K::Text),
            col("AutPrice", K::Double), col("AutLicNbr", K::Text), col("AutOdo", K::Integer),
            col("AutLseStrMile", K::Integer), col("AutLseEndMile", K::Integer),
            col("AutLseMths", K::Integer)},
        {}});
    for (const Category& c : categories())
        all.push_back(categoryTable(c));
    all.push_back({QStringLiteral("AutRec"),
        {col("AutRecKey", K::Integer), col("RecOct", K::Double), col("RecEngOil", K::Text),
            col("RecWipeL", K::Text), col("RecWipeR", K::Text), col("RecSprkPlg", K::Text),
            col("RecTireSize", K::Text), col("RecTirePrsF", K::Text), col("RecTirePrsR", K::Text)},
        {}});
    // The one table here without a key column of its own; its first column is GasAut.
    all.push_back({QStringLiteral("Gas"),
        {col("GasAut", K::Integer), col("GasDate", K::Date), col("GasOdo", K::Integer),
            col("GasStn", K::Text), col("GasMileAccr", K::Integer), col("GasGal", K::Double),
            col("GasMilePerGal", K::Double), col("GasOct", K::Double), col("GasPrice", K::Double),
            col("GasCost", K::Double), col("GasMemo", K::Text)},
        {}});
    all.push_back({QStringLiteral("Mnt"),
        {col("MntKey", K::Integer), col("MntAut", K::Integer), col("MntDate", K::Date),
            col("MntOdo", K::Integer), col("MntName", K::Text), col("MntCost", K::Double),
            col("MntComment", K::Text)},
        {}});
    for (const Category& c : categories())
        all.push_back(linkTable(c));
    // Assembled in a local because its columns come in runs of one kind: 1 key, 15 texts, 8
    // numbers and 3 pairs, 30 in all.
    Table ins {QStringLiteral("Ins"), {col("InsKey", K::Integer)}, {}};
    for (const char* name : {"InsPlcyNbr", "InsCmpName", "InsCmpAdr1", "InsCmpCity", "InsCmpSt",
             "InsCmpZip", "InsCmpPh", "InsCmpFax", "InsAgtName", "InsAgtAdr1", "InsAgtCity",
             "InsAgtSt", "InsAgtZip", "InsAgtPh", "InsAgtFax"})
        ins.columns.push_back(col(name, K::Text));
    for (const char* name : {"InsDed", "InsLiab", "InsComp", "InsColl", "InsPropDmg", "InsBodInj",
             "InsMedPymt", "InsTowLbr"})
        ins.columns.push_back(col(name, K::Double));
    // Each round adds a text and a number side by side: InsUD01, InsUP01, then InsUD02, InsUP02
    // and so on.
    for (const char* n : {"01", "02", "03"}) {
        ins.columns.push_back({QStringLiteral("InsUD") + QLatin1String(n), K::Text});
        ins.columns.push_back({QStringLiteral("InsUP") + QLatin1String(n), K::Double});
    }
    all.push_back(std::move(ins));
    all.push_back({QStringLiteral("Opt"),
        {col("OptKey", K::Integer), col("OptDBVers", K::Double), col("OptLastAut", K::Integer)},
        {}});
    return all;
}

} // namespace

// Keeps the order of columns, so position i in the result belongs to columns[i] and its kind.
QStringList Table::columnNames() const
{
    QStringList names;
    for (const Column& c : columns)
        names.append(c.name);
    return names;
}

// Looks at the first character only, so the stem of a built-in task must not begin with a digit.
bool Slot::userTask() const
{
    return stem[0] >= '0' && stem[0] <= '9';
}

// The code in the middle is not checked; categoryTable() passes OD, OM, LD and LM, and another one
// would spell a column that no table lists.
QString Slot::taskColumn(const char* what) const
{
    return QLatin1String(category->prefix) + QLatin1String(what) + QLatin1String(stem);
}

// Meant for user tasks only. For TireRotate it would give "Mt1DTireRotate", which categoryTable()
// does not list.
QString Slot::descriptionColumn() const
{
    return QLatin1String(category->prefix) + QLatin1Char('D') + QLatin1String(stem);
}

QString Slot::linkColumn() const
{
    return QLatin1String(category->prefix) + QLatin1String(stem);
}

// The addresses of these elements serve as identity: slots point to them and slotsOf() compares
// them.
const std::vector<Category>& categories()
{
    // The ranges must follow on without gap or overlap: 47 + 16 = 63, 63 + 15 = 78, and 78 + 19 =
    // 97, one past the last slot. A range reaching beyond 96 would read past the end of
    // kSlotNames. The type does not identify a category, since "M" and "R" each stand for two.
    static const std::vector<Category> all = {
        {"AutApp", "App", "MntApp", "A", 1, 10},
        {"AutSaf", "Saf", "MntSaf", "S", 11, 16},
        {"AutMt1", "Mt1", "MntMt1", "M", 27, 20},
        {"AutMt2", "Mt2", "MntMt2", "M", 47, 16},
        {"AutRp1", "Rp1", "MntRp1", "R", 63, 15},
        {"AutRp2", "Rp2", "MntRp2", "R", 78, 19},
    };
    return all;
}

// The categories are in slot order, so slot n is element n - 1.
const std::vector<Slot>& taskSlots()
{
    static const std::vector<Slot> all = buildSlots();
    return all;
}

// The pointers lead into the static list, so the caller must not delete them.
std::vector<const Slot*> slotsOf(const Category& category)
{
    std::vector<const Slot*> of;
    for (const Slot& s : taskSlots()) {
        // Compares addresses, not contents: a copy of a Category matches nothing and yields an
        // empty result. Pass an element of categories().
        if (s.category == &category)
            of.push_back(&s);
    }
    return of;
}

const std::vector<Table>& tables()
{
    static const std::vector<Table> all = buildTables();
    return all;
}

// Searches by exact name, upper and lower case included. The reference stays valid, as the list is
// never rebuilt.
const Table& table(const QString& name)
{
    for (const Table& t : tables()) {
        if (t.name == name)
            return t;
    }
    // Not a StoreError, so handlers that catch only that type let a mistyped table name through.
    throw std::invalid_argument("no version-1.x table " + name.toStdString());
}

} // namespace version1x
