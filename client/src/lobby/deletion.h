#pragma once
// The account deletion screens: the question before, the notice after.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/screens.h"

#include <cstdint>
#include <string_view>

namespace pool_client::screens {

// The sign-in service's own account page (`web::logins_page`) as shown: no
// scheme, no query.
std::string_view logins_shown();

// Restoring stays possible this long after the request.
inline constexpr std::int64_t RESTORE_DAYS = 30;

// The restore deadline for a wall clock: whole seconds (0 for NaN, saturated)
// plus the restore days.
std::int64_t restore_until(double wall);

// `who` carries the account; `sent` whether the request went out.
void delete_screen(Act& out, const ui::Font& font, const Layout& layout, const Who& who, bool sent,
                   double wall, double now, const ui::Input& in);
void deleted_screen(Act& out, const ui::Font& font, const Layout& layout, std::int64_t erase_at,
                    double now, const ui::Input& in);

} // namespace pool_client::screens
