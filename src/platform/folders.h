#pragma once

#include <QString>

// Where the station keeps its files. The folder texts the operator sees keep
// the old drive-root default "D:\"; here it stands for the default data folder.
namespace zorvan {

// The default data folder, ~/zorvan (not created here).
QString defaultDataFolder();
// The default folder for recordings and result files: the mapped "D:\".
inline QString defaultAudioFolder() { return defaultDataFolder(); }
// The per-user configuration folder: $XDG_CONFIG_HOME/zorvan, else ~/.config/zorvan.
QString configFolder();

// A folder text as typed or picked, with "D:\" (any case) standing for the
// default data folder; every other text is returned unchanged.
QString mapFolder(const QString& folder);
// A file path with a leading "D:\" (any case) standing for the default data
// folder, its backslashes made "/": "d:\rec_%time%.wav" is
// ~/zorvan/rec_%time%.wav. Every other text is returned unchanged.
QString mapFilePath(const QString& path);
// folder + "/" + name, after mapping the folder; no separator is doubled.
QString joinPath(const QString& folder, const QString& name);
// Creates the default data folder when `folder` maps to it and it is missing
// (it is made when first written to). Other folders are left as they are.
// False when the folder had to be made and could not be.
bool prepareDataFolder(const QString& folder);

} // namespace zorvan
