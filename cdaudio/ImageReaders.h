#pragma once

// The image formats the drive list understands, each opened into a DiscSource.

#include "cdaudio/DiscSource.h"

namespace cdaudio {

std::unique_ptr<DiscSource> openCueImage(const std::string& path, std::string& error);
std::unique_ptr<DiscSource> openTocImage(const std::string& path, std::string& error);
std::unique_ptr<DiscSource> openNrgImage(const std::string& path, std::string& error);

}  // namespace cdaudio
