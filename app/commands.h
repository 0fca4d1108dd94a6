// The application's command numbers (menus and page buttons).
#pragma once

#include "tv/ttypes.h"

// handleEvent, showPage and the command runners switch on these numbers, so each must stay
// different from the others.
constexpr ushort cmSaveDefault = 0x8011;
constexpr ushort cmLoadProfile = 0x8004;
constexpr ushort cmSaveProfileAs = 0x8005;
constexpr ushort cmViewLog = 0x941A;
constexpr ushort cmUnixShell = 107;
constexpr ushort cmScanNow = 0x800F;
// The six page commands, in this order, are tabs 0 to 5 through showPage's table.
constexpr ushort cmPageLocation = 0x941F;
constexpr ushort cmPageOptions = 0x949B;
constexpr ushort cmPageReport = 0x949C;
constexpr ushort cmPageActionWith = 0x949D;
constexpr ushort cmPageCustomize = 0x949E;
constexpr ushort cmPageMail = 0x9857;
constexpr ushort cmNextPage = 0x9423;
constexpr ushort cmPrevPage = 0x9424;
constexpr ushort cmAbout = 0x800E;
constexpr ushort cmProperty = 0x1031;
constexpr ushort cmAddFolder = 0x1005;
constexpr ushort cmShowing = 0x104E;
