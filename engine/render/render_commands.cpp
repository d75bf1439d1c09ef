/*
 * Adds a console command that reads or changes the world's quality level through its settings
 * service.
 */
#include "engine/render/render_commands.h"

#include <ostream>

#include "engine/core/console.h"
#include "engine/core/value.h"
#include "engine/render/render_settings.h"

namespace fl {

void registerRenderCommands(Console& console) {
    console.addCommand("quality", "quality [level]", [](Console& c, const CommandLine& line, std::ostream& out) {
        QualitySettings* q = c.world().service<QualitySettings>();
        if (!q) return std::string("quality: no quality settings in this world");
        if (line.words.size() > 1) {
            // Text that doesn't parse and an index out of range both return before the setter, so
            // a bad argument leaves the level as it was. With a good one, the output below shows
            // the new level.
            auto level = TextCodec<int>::fromText(line.words[1]);
            if (!level || *level < 0 || *level >= QualitySettings::kLevelCount)
                return "quality: level must be 0-" + std::to_string(QualitySettings::kLevelCount - 1);
            q->setQualityLevel(*level);
        }
        out << q->qualityLevel() << ' ' << q->current().name << '\n' << std::flush;
        return std::string();
    });
}

}  // namespace fl
