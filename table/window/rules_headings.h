// The rules' headings as a screen reader's objects: Qt's text view tells a screen reader its text
// and caret but nothing of its structure, so the rules window adds one accessible heading a
// heading of the page, and H or Shift+H in the page moves a screen reader's focus onto it.
#pragma once

namespace taviro {

class RulesWindow;

// Makes the rules windows' accessible objects hold their headings; once per program.
void InstallRulesHeadings();

// Tells a screen reader that the page's caret reached heading index of the window's page.
void AnnounceRulesHeading(RulesWindow& window, int index);

}  // namespace taviro
