/*
 * Builds an award's text keys from its Id and looks them up on each call.
 */
#include "client/services/archive/award_def.h"

#include "client/ui/loc/loc.h"

namespace tarvik {

std::string AwardDef::Title() const {
    return Loc::T("award." + Id + ".title");
}

std::string AwardDef::Nick() const {
    return Loc::T("award." + Id + ".nick");
}

}  // namespace tarvik
