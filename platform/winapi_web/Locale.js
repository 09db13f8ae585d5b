mergeInto(LibraryManager.library, {
  // What the browser's language writes between a number's whole part and its fraction.
  WebDecimalSeparator: function (buffer, size) {
    const separator = new Intl.NumberFormat().formatToParts(1.5).find((part) => part.type === 'decimal');
    const text = separator ? separator.value : '.';
    if (lengthBytesUTF8(text) + 1 > size)
      return 0;
    return stringToUTF8(text, buffer, size);
  },
});
