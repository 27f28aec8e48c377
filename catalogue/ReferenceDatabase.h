#pragma once

#include <string>
#include <vector>

namespace kzev {

/** A maker's workbook in the data folder and the maker's number taken from its name. */
struct MakerWorkbook {
    std::string path;
    long number = 0;
};

/**
 * The makers' workbooks of the data folder: the data prefix, a maker's
 * number above 0 and ".xls" ("ZEV-1001.xls", "ZEV-0015.xls"), in the order
 * of their numbers. The makers' list, the groups and the standard's
 * requirement workbooks ("ZEV-N12464-1.xls") are not makers.
 */
[[nodiscard]] std::vector<MakerWorkbook> findMakerWorkbooks();

/** The reference database of the data folder: ".../ZEV-Odkazy.mdb". */
[[nodiscard]] std::string referenceDatabasePath();
/**
 * The temporary files of rebuilds that stand in the data folder: each run
 * writes a file of its own, ".../ZEV-Odkazy$.<letters>.mdb" (and the new
 * backup as ".bak" before it takes its name), and removes it when it ends;
 * one left by a run that crashed the next run that takes the folder's turn
 * removes, where the folder lets it.
 */
[[nodiscard]] std::vector<std::string> referenceDatabaseTempFiles();
/** Where the previous database is kept: ".../ZEV-Odkazy.mdb.bak". */
[[nodiscard]] std::string referenceDatabaseBackupPath();

/**
 * Rebuilds the reference database from the makers' workbooks: which groups,
 * subgroups and sections of luminaires and lamps each maker holds, with the
 * sections' names. The new database is written whole into a temporary file
 * of this run's own, which then replaces the old one in one rename, taking
 * its group and mode, so that the database is never missing; the old one is
 * kept as the backup. The run works on the data folder it began with, even
 * when the setting changes while it waits. Rebuilds and updates of one data
 * folder take turns, in this program and among programs: one waits for the
 * other to end, and the log names who holds it up when that takes long.
 * Progress goes to the calculation log. Any failure (no workbook, a workbook
 * that cannot be read, a write that fails, with its cause) is shown once the
 * turn is over, leaves the old database untouched and returns false.
 */
bool rebuildReferenceDatabase();

/**
 * Brings what the reference database says of one maker's workbook up to
 * date (after luminaires and lamps were added to it): the database is
 * written anew with the rows of the other makers as they were and this
 * maker's read again from the workbook, and replaces the old one as the
 * rebuild does. The database is the one of the workbook's own folder, even
 * when the data folder setting has changed since its path was taken.
 * Without a database the whole of it is rebuilt. A failure is shown, leaves
 * the old database untouched and returns false.
 */
bool updateReferenceDatabase(const MakerWorkbook& workbook);

} // namespace kzev
