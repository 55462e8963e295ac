-- Run inside headless Neovim by neovim_setup_test.sh, after the documented
-- setup and both documents were opened; writes "OK" or what went wrong.
local result = {}
local function fail(text) table.insert(result, text) end
local function finish()
  if #result == 0 then result = { "OK" } end
  vim.fn.writefile(result, os.getenv("RESULT"))
  vim.cmd("qa!")
end
local sign_ms = 1000 * (tonumber(os.getenv("SCENARIO_SIGN_SECONDS")) or 240)

local buffers = {}
for _, b in ipairs(vim.api.nvim_list_bufs()) do
  local name = vim.api.nvim_buf_get_name(b)
  if name:match("_linea%.txt$") then buffers.line = b end
  if name:match("%-%.txt$") then buffers.train = b end
end
if not buffers.line or not buffers.train then
  fail("the two documents are not open")
  return finish()
end

-- One server for the pair, attached to both buffers (a client counts once
-- the server has answered "initialize").
vim.wait(sign_ms, function()
  return #vim.lsp.buf_get_clients(buffers.line) > 0 and #vim.lsp.buf_get_clients(buffers.train) > 0
end, 50)
local clients = vim.lsp.get_active_clients()
if #clients ~= 1 then fail(#clients .. " clients for the two documents, expected 1") end
for which, b in pairs(buffers) do
  if #vim.lsp.buf_get_clients(b) ~= 1 then fail("the " .. which .. " buffer has no one client") end
  if vim.bo[b].omnifunc ~= "v:lua.vim.lsp.omnifunc" then
    fail("omnifunc of the " .. which .. " buffer: '" .. vim.bo[b].omnifunc .. "'")
  end
end

-- The misspelt keyword's warning, shown once.
local got = {}
if not vim.wait(sign_ms, function()
  got = vim.diagnostic.get(buffers.train)
  return #got > 0
end, 50) then fail("no diagnostics in the train document") end
local seen = {}
for _, d in ipairs(got) do
  local key = d.lnum .. ":" .. d.col .. ":" .. d.message
  if seen[key] then fail("shown twice: " .. key) end
  seen[key] = true
end

-- "curvad" completed on its line of the line description: the items as
-- Neovim's omnifunc filters them by what is typed, and the words it puts in.
local row = tonumber(os.getenv("CURVE_LINE"))
local params = {
  textDocument = { uri = vim.uri_from_bufnr(buffers.line) },
  position = { line = row - 1, character = 6 },
}
local words = {}
for _, a in pairs(vim.lsp.buf_request_sync(buffers.line, "textDocument/completion", params, sign_ms) or {}) do
  for _, m in ipairs(vim.lsp.util.text_document_completion_list_to_complete_items(a.result, "curvad")) do
    table.insert(words, m.word)
  end
end
local expected = "curvad1 curvad2 curvad3 curvad4 curvad5 curvad6"
if table.concat(words, " ") ~= expected then
  fail("completion of 'curvad': '" .. table.concat(words, " ") .. "', expected '" .. expected .. "'")
end

for _, c in ipairs(vim.lsp.get_active_clients()) do c.stop() end
finish()
