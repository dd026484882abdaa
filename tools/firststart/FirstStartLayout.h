#pragma once

// Where the first start's dialogs put their buttons and fields on a 1280x800 screen of
// 339 mm, as the program lays them out: the dialogs are centred, so these points hold for
// that screen only. Each point lies off the button's label, and no other dialog of the
// sequence has a main button there. The demo's driver and the end-to-end test click them.
namespace firststart {
constexpr int kWarningOkX = 595, kWarningOkY = 478;
constexpr int kUserIdX = 694, kUserIdY = 361;
constexpr int kPasswordX = 694, kPasswordY = 404;
constexpr int kSignInX = 745, kSignInY = 490;
constexpr int kNoticeOkX = 595, kNoticeOkY = 412;
constexpr int kConfirmX = 745, kConfirmY = 616;
constexpr int kAiracYesX = 745, kAiracYesY = 415;
constexpr int kAiracNoX = 595, kAiracNoY = 423;
// The OK of the notice that takes the offer's place when the data came meanwhile: between the offer's two
// buttons, where the offer itself shows no main button.
constexpr int kAiracNoticeOkX = 640, kAiracNoticeOkY = kAiracYesY;
// The crew's settings dialog, as the first start shows it and the menu opens it again: its "Cancel"
// beside "Uplink" (kConfirm), and the box of "Radar" with those of "Satellite" and "Lightning" in the
// rows under it. The boxes follow the observation group, which widens with its labels' texts.
constexpr int kSettingsCancelX = 573, kSettingsCancelY = kConfirmY;
constexpr int kRadarBoxX = 690, kRadarBoxY = 283;
constexpr int kProductRowPitch = 31;
constexpr int kSatelliteBoxX = kRadarBoxX, kSatelliteBoxY = kRadarBoxY + kProductRowPitch;
constexpr int kLightningBoxX = kRadarBoxX, kLightningBoxY = kRadarBoxY + 2 * kProductRowPitch;
// The menu bar's groups, three of their items and the about dialog's "Report Issue", right of its
// caption, on the button with and without the navigation data's line above it.
constexpr int kOverlaysMenuX = 245, kOverlaysMenuY = 22;
constexpr int kTerrainCheckX = 366, kTerrainCheckY = 180;
constexpr int kHelpMenuX = 441, kHelpMenuY = 22;
constexpr int kAboutItemX = 431, kAboutItemY = 144;
constexpr int kSignInItemX = 431, kSignInItemY = 72;
constexpr int kReportIssueX = 620, kReportIssueY = 465;

// The product menu along the bottom edge: the "Observations" header, and once its list is open
// above it, the "Radar" item's row beside its check box.
constexpr int kObservationsX = 120, kObservationsY = 731;
constexpr int kRadarItemX = 90, kRadarItemY = 549;
// The corners of the "Radar" item's check box in the open list: its outline is a one-pixel grey line
// with the item's dark fill inside, and the blue check mark in the box while the radar is on.
constexpr int kRadarBoxLeft = 114, kRadarBoxTop = 530;
constexpr int kRadarBoxRight = 139, kRadarBoxBottom = 555;

// The agreement of a home that has not accepted it: "Agree & Continue" and the "License Agreement" link
// of the first page, "Back" and "Agree & Continue" of the text page.
constexpr int kAgreeX = 575, kAgreeY = 530;
constexpr int kLicenseLinkX = 640, kLicenseLinkY = 482;
constexpr int kBackX = 80, kBackY = 17;
constexpr int kTextAgreeX = 574, kTextAgreeY = 755;

// The map screen's search: the magnifier beside the full-screen button that slides the box in with
// the focus in its field, the first row of the results listed under the box (right of the notices
// that may still be shown under the bar), and the middle of the map, where a picked point is shown.
constexpr int kSearchButtonX = 1212, kSearchButtonY = 22;
constexpr int kFirstResultX = 830, kFirstResultY = 68;
constexpr int kMapCentreX = 640, kMapCentreY = 396;

// The fill of a main button (the blue of "OK", "Sign In", "Confirm"), by its channels.
constexpr bool isMainButtonFill(int r, int g, int b) { return b > 200 && g > 130 && r < 120; }
}  // namespace firststart
