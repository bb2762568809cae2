// Resource ids of the testers' pictures: resources of type "PNG" (resources/testers/), drawn
// with GDI+ after LoadPngResource. The file is also read by the resource compiler.
#pragma once

#define IDR_PNG_BANNER 129          // the window banner
#define IDR_PNG_DRIVE_HDD 130       // drive kind 1: hard disk
#define IDR_PNG_DRIVE_SSD 131       // drive kind 2: solid-state drive
#define IDR_PNG_DRIVE_OTHER 133     // any other drive kind
#define IDR_PNG_DRIVE_REMOVABLE 134  // drive kind 5: USB stick or SD card
