// Modal message boxes as the page's own dialogs. The program waits for the box: its
// WebAssembly stack is put aside (Asyncify) until the box is dismissed, and meanwhile
// the page lives on, with the rest of it out of reach of the user.
mergeInto(LibraryManager.library, {
  WebShowMessageBox__deps: ['$Asyncify'],
  WebShowMessageBox: function (text, caption, error) {
    if (typeof document === 'undefined')
      return false;
    const boxText = UTF8ToString(text);
    const boxCaption = UTF8ToString(caption);
    return Asyncify.handleAsync(() => new Promise((dismissed) => {
      const box = document.createElement('dialog');
      box.className = 'message-box' + (error ? ' error' : '');
      const bar = document.createElement('header');
      bar.textContent = boxCaption;
      const body = document.createElement('p');
      body.textContent = boxText;
      const form = document.createElement('form');
      form.method = 'dialog';
      const ok = document.createElement('button');
      ok.textContent = 'OK';
      ok.autofocus = true;
      form.append(ok);
      box.append(bar, body, form);
      // Escape closes the dialog as OK does: a box with one button has one answer.
      box.addEventListener('close', () => {
        box.remove();
        dismissed(true);
      });
      // A modal dialog stands in the middle of the page, above everything else, which
      // is where a box goes whether or not it has an owner.
      document.body.append(box);
      box.showModal();
    }));
  },
});
