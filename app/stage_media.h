// What the stage reads from the media folder besides the loops its catalog names: each figure's
// looks, the slot placeholder's looks, the figure panel's icons and the stage's pictures. The
// game reads the generated content (GeneratedStageMedia); a test may stand in media of its own.
// Main thread; the stage keeps its media as long as the scene may still build a figure.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/render/skeleton_data.h"
#include "engine/render/sprite.h"
#include "game/content/asset_ref.h"

class StageMedia {
 public:
  // A skeleton per look name; a look left out is drawn bare.
  using Looks = std::map<std::string, std::shared_ptr<const engine::SkeletonData>>;
  using Icons = std::map<std::string, std::shared_ptr<engine::Sprite>>;

  virtual ~StageMedia() = default;
  // The looks of character `id`; asked when the character is first placed.
  [[nodiscard]] virtual Looks FigureLooks(const std::string& id) const = 0;
  // The slot placeholder's looks ("Horror" idle, "Normal" the highlight) named by its figure
  // file.
  [[nodiscard]] virtual Looks PlaceholderLooks(const std::string& figureFile) const = 0;
  // The figure panel's icons: "BtnRemove", "Muted", "Audible", "SoloOff", "SoloOn", "Gauge".
  [[nodiscard]] virtual Icons PanelIcons() const = 0;
  // A picture of the stage's dressing; none when `ref` is not set.
  [[nodiscard]] virtual std::shared_ptr<engine::Sprite> Picture(const PictureRef& ref,
                                                                float pixelsPerUnit) const = 0;
};

// The content generator's media under `contentDir`: figures/<id>/figure.json names a skeleton
// file per look, the panel icons are under ui/. What cannot be read is logged and left bare.
class GeneratedStageMedia final : public StageMedia {
 public:
  explicit GeneratedStageMedia(std::filesystem::path contentDir)
      : contentDir_(std::move(contentDir)) {}

  [[nodiscard]] Looks FigureLooks(const std::string& id) const override;
  [[nodiscard]] Looks PlaceholderLooks(const std::string& figureFile) const override;
  [[nodiscard]] Icons PanelIcons() const override;
  [[nodiscard]] std::shared_ptr<engine::Sprite> Picture(const PictureRef& ref,
                                                        float pixelsPerUnit) const override;

 private:
  std::filesystem::path contentDir_;
};
