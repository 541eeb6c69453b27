// Colours for a C++ source shown read-only: comments, string and character
// literals, preprocessor lines, keywords, numbers.
'use strict';

var Highlight = (function () {
  var keywords = new Set(
    ('auto bool break case char const continue default do double else enum extern float for ' +
      'goto if inline int long nullptr register return short signed sizeof static static_assert ' +
      'static_cast struct switch typedef union unsigned void volatile while true false')
      .split(' '),
  );
  var token =
    /(\/\/[^\n]*|\/\*[\s\S]*?\*\/)|("(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')|(^[ \t]*#[^\n]*)|(\b\d[\w.']*)|(\b[A-Za-z_]\w*\b)/gm;

  function escapeHtml(text) {
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  }

  function span(kind, text) {
    return '<span class="' + kind + '">' + escapeHtml(text) + '</span>';
  }

  function cpp(source) {
    var html = '';
    var last = 0;
    var match;
    token.lastIndex = 0;
    while ((match = token.exec(source)) !== null) {
      html += escapeHtml(source.slice(last, match.index));
      if (match[1]) {
        html += span('comment', match[1]);
      } else if (match[2]) {
        html += span('string', match[2]);
      } else if (match[3]) {
        html += span('preprocessor', match[3]);
      } else if (match[4]) {
        html += span('number', match[4]);
      } else if (keywords.has(match[5])) {
        html += span('keyword', match[5]);
      } else {
        html += escapeHtml(match[5]);
      }
      last = token.lastIndex;
    }
    return html + escapeHtml(source.slice(last));
  }

  return { cpp: cpp };
})();
