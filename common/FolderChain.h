#pragma once
// folderChain: a folder and every folder above it, the top one (the root) first, as absolute
// paths: what a folder box lists so that the user can climb to any of them. Any thread.
//
//   common::folderChain("/home/ann/Music")  // {"/", "/home", "/home/ann", "/home/ann/Music"}
#include <QStringList>

namespace common {

QStringList folderChain(const QString& folder);

} // namespace common
