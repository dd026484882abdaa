#pragma once

class ApplicationDelegate;

/// Closes the connection pop-ups of every connection template but the given one.
void hideOtherConnectionNotifications(ApplicationDelegate& delegate, int templateId);

/// Shows the connection pop-up of the template id until it is closed, after
/// closing the pop-ups of every other connection template. A template without
/// a title or text (or an id without a template) only closes the others: an
/// empty pop-up that never hides would say nothing and stay in the crew's way.
void showConnectionNotification(int templateId);
