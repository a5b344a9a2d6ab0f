// A report on the screen, viewed through the terminal's width. Each line is shown cut
// at the terminal's width, from the column the view is shifted to, so that nothing
// wraps (a report of 132 columns on an 80-column terminal splits no amount across two
// rows); a terminal as wide as the report shows its lines whole. The lines shown since
// the last pause are kept, so that at a pause Left and Right shift the view by half a
// screen and show them again.
#ifndef QX_REPORT_SCREEN_VIEW_H_
#define QX_REPORT_SCREEN_VIEW_H_

namespace qx {

// A report starts on the screen: the view at its first column, the terminal's width
// taken (80 when it is unknown, and on a directly driven screen).
void start_screen_view();

// Shows one line of the report (`length` characters, no line end) with its line end:
// a line feed, none after a line exactly 80 wide on a directly driven screen, which
// wraps by itself.
void show_screen_line(const char* line, int length);

// A pause of the report: shows `prompt` (the caller's text with its leading line
// ends) and waits for a key. Left and Right shift the view by half a screen, within
// the report's width, and show the kept lines and the prompt again (a beep when the
// view is at that edge already); the abort key runs the abort prompt in its line form
// and ends the pause; a key the station does not define is no answer; any other key
// ends the pause. Keys typed ahead are dropped afterwards, and the kept lines are
// forgotten: the next page starts.
void pause_screen_view(const char* prompt);

// The column the view starts at and its width, for tests.
int screen_view_offset();
int screen_view_width();

}  // namespace qx

#endif  // QX_REPORT_SCREEN_VIEW_H_
