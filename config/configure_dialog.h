#pragma once
// The configuration dialog (dialog 2003, SCREENSAVERCONFIGUREDIALOG in frame/exports.h): what its
// caller does once the dialog has ended.

// Deletes the 24-pixel header font that the dialog made at its initialisation, once the dialog and
// its controls are gone.
void DeleteConfigureHeaderFont();
