#pragma once

/// Shows the connection pop-up of the template id until it is closed, after
/// closing the pop-ups of every other connection template. An id without a
/// template shows an empty pop-up.
void showConnectionNotification(int templateId);
