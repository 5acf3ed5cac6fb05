/*
 * Maps each update stage to a fixed text that matches its enumerator. The views point at string
 * literals, so they stay valid for the whole run.
 */
#include "client/updates/update_stage.h"

namespace tarvik {

std::string_view UpdateStageName(UpdateStage stage) {
    switch (stage) {
        case UpdateStage::Idle:
            return "Idle";
        case UpdateStage::Checking:
            return "Checking";
        case UpdateStage::UpToDate:
            return "UpToDate";
        case UpdateStage::Offline:
            return "Offline";
        case UpdateStage::Available:
            return "Available";
        case UpdateStage::Downloading:
            return "Downloading";
        case UpdateStage::NeedPermission:
            return "NeedPermission";
        case UpdateStage::Installing:
            return "Installing";
        case UpdateStage::Failed:
            return "Failed";
    }
    // Reached only by a value outside the cases above, which then reads as idle.
    return "Idle";
}

}  // namespace tarvik
