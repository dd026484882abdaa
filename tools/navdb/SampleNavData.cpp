/*
 * Holds the fixed sample world as tables of airports, points, airway legs and cruising levels.
 * Each accessor builds its vector on the first call and then returns a reference to that same
 * vector, which stays valid until the program ends. The tables refer to each other by text: a leg
 * names its fix by identifier, region code and section, and its cruising table by identifier.
 * Nothing checks these links, so a renamed entry has to be renamed in the legs too.
 */
#include "tools/navdb/SampleNavData.h"

namespace navdb {

const std::vector<SampleAirport>& sampleAirports() {
    static const std::vector<SampleAirport> airports = {
        {"EGLL", "LHR", "LONDON HEATHROW", 51.4775, -0.461389, 3902, 3660, 83, "Europe/London", "3", "", "Y", 9},
        {"EGKK", "LGW", "LONDON GATWICK", 51.148056, -0.190278, 3316, 2565, 202, "Europe/London", "3", "", "Y", 8},
        {"EGKA", "ESH", "SHOREHAM", 50.835556, -0.297222, 1036, 877, 7, "Europe/London", "", "", "N", 2},
        {"EIDW", "DUB", "DUBLIN", 53.421333, -6.270075, 3110, 2637, 242, "Europe/Dublin", "2", "", "Y", 10},
        {"EDDF", "FRA", "FRANKFURT MAIN", 50.033333, 8.570556, 4000, 4000, 364, "Europe/Berlin", "3", "1", "Y", 7},
        {"LFPG", "CDG", "PARIS CHARLES DE GAULLE", 49.009722, 2.547778, 4215, 4200, 392, "Europe/Paris", "3", "", "Y",
         9},
        {"LFPO", "ORY", "PARIS ORLY", 48.723333, 2.379444, 3650, 3320, 291, "Europe/Paris", "3", "", "Y", 6},
        {"LSZH", "ZRH", "ZURICH", 47.464722, 8.549167, 3700, 3300, 1416, "Europe/Zurich", "3", "", "Y", 14},
        {"LSZF", "", "BIRRFELD", 47.443333, 8.233611, 790, 0, 1300, "Europe/Zurich", "", "", "N", 8},
        {"EHAM", "AMS", "AMSTERDAM SCHIPHOL", 52.308611, 4.763889, 3800, 3500, -11, "Europe/Amsterdam", "3", "", "Y",
         18},
        {"EBBR", "BRU", "BRUSSELS", 50.901389, 4.484444, 3638, 3211, 184, "Europe/Brussels", "3", "", "Y", 7},
        {"LOWW", "VIE", "VIENNA SCHWECHAT", 48.110278, 16.569722, 3600, 3500, 600, "Europe/Vienna", "3A", "", "Y", 11},
        {"BIKF", "KEF", "KEFLAVIK", 63.985, -22.605556, 3065, 3054, 171, "Atlantic/Reykjavik", "2", "", "Y", 1},
        {"CYQX", "YQX", "GANDER", 48.936944, -54.568056, 3109, 2614, 496, "America/St_Johns", "1", "", "Y", 3},
        {"CYYZ", "YYZ", "TORONTO PEARSON", 43.677222, -79.630556, 3389, 3368, 569, "America/Toronto", "3", "", "Y", 5},
        {"KJFK", "JFK", "NEW YORK KENNEDY", 40.639722, -73.778889, 4423, 3682, 13, "America/New_York", "3", "", "Y", 4},
        {"KBOS", "BOS", "BOSTON LOGAN", 42.364444, -71.005278, 3073, 3050, 20, "America/New_York", "3", "", "Y", 4},
        {"NFFN", "NAN", "NADI", -17.755392, 177.443378, 3273, 2118, 59, "Pacific/Fiji", "1", "", "Y", 2},
        {"NSTU", "PPG", "PAGO PAGO", -14.331, -170.710528, 3050, 1219, 32, "Pacific/Pago_Pago", "1", "", "Y", 5},
        {"NZAA", "AKL", "AUCKLAND", -37.008056, 174.791667, 3635, 0, 23, "Pacific/Auckland", "2", "", "Y", 5},
        {"UHMA", "DYR", "ANADYR UGOLNY", 64.734944, 177.741483, 3500, 0, 194, "Asia/Anadyr", "1", "", "Y", 1},
        {"PAOM", "OME", "NOME", 64.512203, -165.445247, 1829, 1707, 37, "America/Nome", "", "", "Y", 3},
        {"EFHK", "HEL", "HELSINKI VANTAA", 60.317222, 24.963333, 3440, 3060, 179, "Europe/Helsinki", "3", "", "Y", 4},
        {"ESSA", "ARN", "STOCKHOLM ARLANDA", 59.651944, 17.918611, 3301, 2500, 137, "Europe/Stockholm", "3", "", "Y",
         1},
        {"LKPR", "PRG", "PRAGUE RUZYNE", 50.100833, 14.26, 3715, 3250, 1247, "Europe/Prague", "3", "", "Y", 6},
        {"EKCH", "CPH", "COPENHAGEN KASTRUP", 55.618056, 12.656111, 3600, 3300, 17, "Europe/Copenhagen", "3", "", "Y",
         4},
    };
    return airports;
}

// An identifier alone is not a key: TOBOR occurs here under EG and K6, and again as a K6 navaid a
// tenth of a degree away. HIDEX and LFCCC have visibility 0, and lfbbb is in lower case, which
// matters to comparisons that respect case. TUBMA at 179.6 and OSKIB at -178.8 are 1.6 degrees
// apart across the meridian, not 358.4.
const std::vector<SamplePoint>& sampleWaypoints() {
    static const std::vector<SamplePoint> waypoints = {
        {"NIGIT", "EG", 51.316667, -2.583333, "WU", 1},
        {"BANBA", "EI", 52.0, -8.0, "WO", 1},
        {"MALOT", "EI", 53.0, -15.0, "RU", 1},
        {"DENUT", "EB", 51.236111, 2.65, "W", 1},
        {"KONAN", "EB", 51.330556, 2.5, "WUX", 1},
        {"DIKAT", "ED", 49.5, 8.0, "RO", 1},
        {"TOBOR", "EG", 52.5, -1.5, "WU", 1},
        {"TOBOR", "K6", 41.2, -72.4, "WU", 1},
        {"CARPE", "CY", 50.0, -56.0, "WU", 1},
        {"KENKI", "CY", 46.5, -60.0, "WO", 1},
        {"HIDEX", "EG", 51.8, -1.0, "WU", 0},
        {"TUBMA", "NF", -16.5, 179.6, "WU", 1},
        {"OSKIB", "NS", -15.9, -178.8, "WU", 1},
        {"ELLOS", "NS", -15.2, -175.0, "RU", 1},
        {"LFAAA", "LF", 48.1, 2.1, "WU", 1},
        {"lfbbb", "LF", 48.2, 2.2, "WU", 1},
        {"LFCCC", "LF", 48.3, 2.3, "WU", 0},
    };
    return waypoints;
}

// The fifth value is the navaid class, where spaces hold a position, as in "H LW", so it must not
// be trimmed or collapsed. NN has an empty class. BOR appears in LF and, with visibility 0, in K5;
// the V3 airway uses the K5 one.
const std::vector<SamplePoint>& sampleNavaids() {
    static const std::vector<SamplePoint> navaids = {
        {"LON", "EG", 51.487222, -0.466944, "VDHW", 1},
        {"CPT", "EG", 51.492222, -1.219444, "VDH", 1},
        {"STU", "EG", 51.994722, -5.037222, "VDLW", 1},
        {"SPI", "EB", 50.5125, 5.623889, "H H", 1},
        {"KOK", "EB", 51.094444, 2.652778, "H L", 1},
        {"FFM", "ED", 50.053611, 8.637222, "VDHW", 1},
        {"TRA", "LS", 47.689167, 8.436944, "VD", 1},
        {"YQX", "CY", 48.922222, -54.580278, "VDH", 1},
        {"NN", "NF", -17.76, 177.45, "", 1},
        {"TU", "NS", -14.32, -170.72, "H LA", 1},
        {"TOBOR", "K6", 41.3, -72.3, "H LW", 1},
        {"BOR", "LF", 47.2, 2.0, "H LW", 1},
        {"BOR", "K5", 40.1, -80.2, "H L", 0},
    };
    return navaids;
}

// The fix of every leg exists in the waypoints for section "E" or the navaids for "D". TOBOR in K6
// exists in both, so the section is needed to choose. Sorted by sequence with the repeated CPT
// taken once, UL9 runs LON, CPT, NIGIT, STU, BANBA, MALOT. Direction is empty, "F", "B" or "BOTH".
// Altitudes are text and not always a level: "UNLTD", "NESTB" and "NULL" occur, the last as a
// plain string and not an SQL NULL.
const std::vector<SampleLeg>& sampleAirwayLegs() {
    // Stored out of sequence on purpose; UL9 repeats one leg under a second segment.
    static const std::vector<SampleLeg> legs = {
        {"UL9", "1", 30, "NIGIT", "EG", "", "E", "EU", "FL075", "FL460", -1},
        {"UL9", "1", 10, "LON", "EG", "", "D", "EU", "FL075", "FL460", 0},
        {"UL9", "1", 20, "CPT", "EG", "", "D", "EU", "FL075", "FL460", -1},
        {"UL9", "2", 20, "CPT", "EG", "", "D", "EU", "FL075", "FL460", -1},
        {"UL9", "2", 40, "STU", "EG", "", "D", "EU", "FL075", "FL460", -3},
        {"UL9", "2", 50, "BANBA", "EI", "F", "E", "EU", "FL245", "UNLTD", -4},
        {"UL9", "2", 60, "MALOT", "EI", "F", "E", "EU", "FL245", "UNLTD", -6},

        {"UN601", "1", 40, "LON", "EG", "", "D", "EU", "FL085", "FL460", 0},
        {"UN601", "1", 10, "SPI", "EB", "B", "D", "EU", "FL085", "FL460", 1},
        {"UN601", "1", 20, "KOK", "EB", "BOTH", "D", "EU", "NESTB", "FL460", 1},
        {"UN601", "1", 30, "DENUT", "EB", "", "E", "EU", "FL085", "FL460", 1},

        {"UL607", "1", 10, "KONAN", "EB", "", "E", "EU", "FL195", "FL660", 1},
        {"UL607", "1", 20, "SPI", "EB", "", "D", "EU", "FL195", "FL660", 1},
        {"UL607", "1", 30, "DIKAT", "ED", "", "E", "EU", "FL195", "FL660", 2},
        {"UL607", "1", 40, "FFM", "ED", "", "D", "EU", "FL195", "FL660", 2},
        {"UL607", "1", 50, "TRA", "LS", "", "D", "EU", "FL195", "FL660", 2},

        {"N331C", "1", 10, "CARPE", "CY", "F", "E", "NA", "FL290", "FL410", -20},
        {"N331C", "1", 20, "YQX", "CY", "F", "D", "NA", "FL290", "FL410", -19},
        {"N331C", "1", 30, "KENKI", "CY", "F", "E", "NA", "FL290", "FL410", -18},

        {"G457", "1", 10, "NN", "NF", "", "D", "PA", "FL100", "UNLTD", 12},
        {"G457", "1", 20, "TUBMA", "NF", "", "E", "PA", "FL100", "UNLTD", 12},
        {"G457", "1", 30, "OSKIB", "NS", "", "E", "PA", "FL100", "UNLTD", 12},
        {"G457", "1", 40, "ELLOS", "NS", "", "E", "PA", "FL100", "UNLTD", 12},
        {"G457", "1", 50, "TU", "NS", "", "D", "PA", "FL100", "UNLTD", 12},

        {"A1", "1", 10, "TOBOR", "EG", "", "E", "EU", "FL050", "FL195", -1},
        {"A1", "1", 20, "CPT", "EG", "", "D", "EU", "FL050", "FL195", -1},
        {"V3", "1", 10, "TOBOR", "K6", "", "E", "NA", "NULL", "NULL", -14},
        {"V3", "1", 20, "BOR", "K5", "", "D", "NA", "NULL", "NULL", -9},
    };
    return legs;
}

// The course range is given here as from, then to, while the database stores them the other way
// round and apart. Levels are read in threes: the first EU row means 3000 to 41000 in steps of
// 2000, then from 45000 in steps of 4000 without limit. A range may pass north by going above 360:
// in the PA range 270 to 450 a course of 30 counts as 390. The third PA row has no levels at all.
// Keep twelve strings per row, padded with "NULL".
const std::vector<SampleCruiseRow>& sampleCruiseRows() {
    static const std::vector<SampleCruiseRow> rows = {
        {"1", "EU", 0, 179, "M", {"3000", "2000", "41000", "45000", "4000", "UNLTD", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
        {"2", "EU", 180, 359, "M", {"2000", "2000", "40000", "43000", "4000", "UNLTD", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
        {"1", "NA", 0, 179, "T", {"1000", "2000", "29000", "29000", "4000", "UNLTD", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
        {"2", "NA", 180, 359, "T", {"2000", "2000", "28000", "31000", "4000", "UNLTD", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
        {"1", "PA", 270, 450, "T", {"1000", "2000", "39000", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
        {"2", "PA", 90, 269, "T", {"2000", "2000", "40000", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
        {"3", "PA", 0, 0, "T", {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
    };
    return rows;
}

}  // namespace navdb
