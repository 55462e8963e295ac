-- The scenario documents in Neovim 0.7 and later: one language server for
-- every line description and train document opened, and completion on
-- <C-x><C-o>. Put this file in ~/.config/nvim/plugin/ (or source it from
-- init.lua); `scenario-tool` must be on the PATH.
local client_id = nil

vim.api.nvim_create_autocmd({ "BufRead", "BufNewFile" }, {
  pattern = { "*_linea.txt", "*-.txt" },
  callback = function(args)
    -- One server serves both documents of a pair (it pairs them itself):
    -- started with the first document, reused for the others.
    if not client_id or not vim.lsp.get_client_by_id(client_id) then
      client_id = vim.lsp.start_client({
        name = "scenario",
        cmd = { "scenario-tool", "lsp" },
        root_dir = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ":p:h"),
      })
    end
    vim.lsp.buf_attach_client(args.buf, client_id)
    vim.bo[args.buf].omnifunc = "v:lua.vim.lsp.omnifunc"
  end,
})
