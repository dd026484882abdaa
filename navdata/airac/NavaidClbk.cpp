/*
 * Describes the navaid table to the shared point-table code: its schema, indexes, statements,
 * column names and the function that grades a navaid class. The constructor passes this
 * description to PointTableClbk, which serves the statements by number. Problems reported to the
 * callbacks leave as exceptions.
 */
#include "navdata/airac/NavaidClbk.h"

#include "navdata/airac/AiracDataManagerError.h"

namespace nav {

// Compares the whole text, inner spaces included, so "H H" gives 1 but "HH" gives 3, as does an
// empty class.
int navaidCategory(const std::string& navaidClass) {
    if (navaidClass == "H H" || navaidClass == "VDH" || navaidClass == "VDHW") {
        return 1;
    }
    if (navaidClass == "H L" || navaidClass == "H LA" || navaidClass == "H LW" || navaidClass == "VDLW") {
        return 2;
    }
    return 3;
}

const PointTableSpec& NavaidClbk::tableSpec() {
    // The statements stand in the order of PointTableSpec::Statement, which indexes them, so a new
    // one must not shift the others. The search picks its first 100 rows in the inner query and
    // sorts again outside, because IN does not keep an order. Only the full list, the search and
    // the count ask for visibility 1; the look-ups by identifier also find other rows, and match
    // the letter case exactly. The two null entries are the optional searches for one and two
    // letters.
    static const PointTableSpec spec{
        "CREATE TABLE IF NOT EXISTS `lido_atr_navaids` (     `navaid_ident` TEXT,     `navaid_icao_code` TEXT,     "
        "`navaid_class` TEXT,     `navaid_latitude` REAL,     `navaid_longitude` REAL,     `navaid_area_code` TEXT,  "
        "   `navaid_merit` TEXT,     `navaid_visibility` INTEGER );",
        "CREATE INDEX IF NOT EXISTS `lido_atr_navaids_ident` ON `lido_atr_navaids` (`navaid_ident`);",
        {
            "CREATE INDEX IF NOT EXISTS `lido_atr_navaids_ident_nocase_visibility` ON `lido_atr_navaids` "
            "(`navaid_ident` COLLATE NOCASE, `navaid_visibility`);",
        },
        {
            "SELECT `navaid_ident`, `navaid_icao_code`, `navaid_latitude`, `navaid_longitude`, `navaid_class`     FROM "
            "`lido_atr_navaids`     WHERE `navaid_visibility` = 1;",
            // Ties of an identifier in table order, as the scans always gave them.
            "SELECT `navaid_ident`, `navaid_latitude`, `navaid_longitude` FROM `lido_atr_navaids` WHERE rowid IN "
            "(SELECT rowid FROM `lido_atr_navaids` WHERE `navaid_ident` >= $prefix_low COLLATE NOCASE AND "
            "`navaid_ident` < $prefix_high COLLATE NOCASE AND `navaid_visibility` = 1 ORDER BY `navaid_ident` ASC, "
            "rowid ASC LIMIT 100) ORDER BY `navaid_ident` ASC, rowid ASC;",
            "SELECT `navaid_ident`, `navaid_icao_code`, `navaid_latitude`, `navaid_longitude`, `navaid_class`     FROM "
            "`lido_atr_navaids`     WHERE `navaid_ident` = $navaid_ident LIMIT 1",
            "SELECT  COUNT(*)     FROM `lido_atr_navaids`     WHERE `navaid_visibility` = 1;",
            "SELECT `navaid_ident`, `navaid_icao_code`, `navaid_latitude`, `navaid_longitude`, `navaid_class`     FROM "
            "`lido_atr_navaids`     WHERE `navaid_ident` = $navaid_ident AND `navaid_icao_code` = $navaid_icao_code "
            "LIMIT 1;",
            "SELECT `navaid_ident`, `navaid_icao_code`, `navaid_latitude`, `navaid_longitude`, `navaid_class`     FROM "
            "`lido_atr_navaids`     WHERE `navaid_ident` = $navaid_ident;",
            // Sorted by identifier, one or two letters gain nothing over the range.
            nullptr,
            nullptr,
        },
        "navaid_ident",
        "navaid_icao_code",
        "navaid_latitude",
        "navaid_longitude",
        "navaid_class",
        "$navaid_ident",
        "$navaid_icao_code",
        "Failed to obtain size of Navaids table",
        &navaidCategory,
    };
    return spec;
}

// The base class keeps a reference to the description, not a copy, which is why tableSpec returns
// a static object that outlives each instance.
NavaidClbk::NavaidClbk() : PointTableClbk(tableSpec(), "NavaidClbk") {}

void NavaidClbk::onProblem(const std::string& problem) {
    // Throwing means that control does not return to the code that reported the problem.
    throw NavaidError(problem);
}

}  // namespace nav
